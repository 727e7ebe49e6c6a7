#pragma once

namespace search {
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
}  // namespace search

// The search dialogs every screen of the library shares: created when the library loads,
// freed when it is released.
extern search::TF_PesquisaGlobal* F_PesquisaGlobal;
extern search::TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern search::TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern search::TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
