#pragma once

// Makes the demo database raise an accounting error, so that the tests see the error
// translator's inconsistency report: it posts an entry on an account missing from the chart of
// accounts of the session's company (company 1 when the session has none). The database's
// online accounting check keeps the pending inconsistency and refuses the entry with an error
// carrying "CTB_ONLINE", which leaves this routine; called from a guarded handler it reaches
// the error translator. Raises core::Error when the database accepted the entry (a database
// without that check).
void GerarErroContabilDemonstracao();
