#pragma once

#include <string>

#include "search/search_condition.h"

// The screen's client search as the word-search dialog runs it: the caller's statement framed,
// the condition typed in the search panel for `field`, ordered by `orderBy`; Oracle's text, as
// the dialog hands it to the engine. For what reads the clients without the dialog.
std::string clientSearchStatement(const std::string& field, const std::string& typed,
                                  search::CaseMode mode, const std::string& operador,
                                  const std::string& orderBy);
