#pragma once

// The library-wide objects (the search dialogs, F_Erro, DataModule_Library,
// F_ConsultaPedidos) are declared beside their classes; this file drives their lives.

// The library's life as the host drives it through the entry points.
namespace library {

// Load: registers the service bindings, creates the shared objects hidden and sets the short
// date format. Opens no window and does no database work.
void load();
// Adopts the host's connection and settings, installs the error translator and applies the
// host's language.
void dbSync(void* databaseHandle);
// Creates the order query screen and shows it modally (after the clock check) or modeless.
void showOrderQuery(bool modal);
// Releases the shared objects, the error translator and the modeless screens.
void exit();

// How far apart the server's and the workstation's clocks may be, in days, for a modal screen.
inline constexpr double kClockTolerance = 0.125;
bool clocksAgree(double server, double local);

}  // namespace library
