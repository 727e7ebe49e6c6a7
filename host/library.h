#pragma once

#include "host/data_module.h"

class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
class TF_Erro;
class TF_ConsultaPedidos;

// The library-wide objects, created at load and released by LibExit; F_ConsultaPedidos is the
// order query screen created last.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
extern TF_Erro* F_Erro;
extern TDataModule_Library* DataModule_Library;
extern TF_ConsultaPedidos* F_ConsultaPedidos;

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
