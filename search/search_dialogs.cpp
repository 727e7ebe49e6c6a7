/*
 * Storage for the four shared dialog pointers declared in the header; each starts as null.
 */
#include "search/search_dialogs.h"

search::TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
search::TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
search::TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
search::TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;
