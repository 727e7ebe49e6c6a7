#pragma once

#include "host/library_settings.h"
#include "platform/db/database.h"
#include "platform/lang/language_dispatcher.h"
#include "platform/lang/localizer.h"

// The library's data module: the one database component through which every query reaches
// the ERP's database ("Data_Base"), the language dispatcher that carries the host's language
// and the localizer of the grid's texts.
class TDataModule_Library {
  public:
    explicit TDataModule_Library(LibrarySettings settings = LibrarySettings::fromEnvironment());
    ~TDataModule_Library();
    TDataModule_Library(const TDataModule_Library&) = delete;
    TDataModule_Library& operator=(const TDataModule_Library&) = delete;

    // Makes the company the session's current company.
    void SetEmpresa(double codigo_empresa);

    db::Database Database1{"Data_Base"};
    lang::LanguageDispatcher siLangDispatcher_Main{{"Portuguese", "Spanish", "English"}};
    lang::Localizer cxLocalizer;

  private:
    void DataModuleCreate();
    void Database1AfterConnect(db::Database& Sender);

    LibrarySettings settings_;
};

// The design-time connection parameters: the development database of the settings and the
// driver options the ERP's client sets.
db::ParamList designTimeParams(const LibrarySettings& settings);

// The library's data module, created at load and released by LibExit.
extern TDataModule_Library* DataModule_Library;
