#include "host/library.h"

#include <QApplication>
#include <charconv>

#include "framework/erro_form.h"
#include "framework/shared_routines.h"
#include "host/data_module.h"
#include "orders/consulta_pedidos.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop.h"
#include "platform/ui/qt_language.h"
#include "search/pesquisa_global.h"
#include "search/pesquisa_global2.h"
#include "search/pesquisa_global5.h"
#include "search/pesquisa_global5_report.h"
#include "search/search_dialogs.h"
#include "services/bindings.h"

namespace library {
namespace {

constexpr const char* kMarker = "*BDE*";

bool g_released = false;

void requireAlive() {
    if (g_released || !DataModule_Library) {
        throw core::Error("The library has been released; load it again to use it");
    }
}

std::string withoutMarkers(std::string name) {
    for (size_t at; (at = name.find(kMarker)) != std::string::npos;) {
        name.erase(at, std::char_traits<char>::length(kMarker));
    }
    return name;
}

// The host's settings rows, consumed: read in order, then deleted on the same connection.
db::ParamList takeSessionParams() {
    db::Query query("data_base");
    query.setSql("select * from vorta.vorta_session where name like '*BDE*%' order by n_value");
    query.open();
    db::ParamList params;
    for (query.first(); !query.eof(); query.next()) {
        params.add(withoutMarkers(query.fieldByName("name").asString()) + "=" +
                   query.fieldByName("c_value").asString());
    }
    query.close();
    query.setSql("delete vorta.vorta_session where name like '*BDE*%'");
    query.execSql();
    return params;
}

int languageOf(const db::ParamList& params) {
    const std::string text = params.value("LANGUAGE").value_or("");
    int value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin < end && *begin == ' ') {
        ++begin;
    }
    const auto res = std::from_chars(begin, end, value);
    return (res.ec == std::errc{} && res.ptr == end && begin != end) ? value : 1;
}

// The locale of a language of the dispatcher; the library's users are Brazilian first.
QLocale localeOf(const std::string& language) {
    if (language == "Spanish") {
        return QLocale(QLocale::Spanish);
    }
    if (language == "English") {
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

template <class T>
void release(T*& reference) {
    T* object = reference;
    reference = nullptr;
    if (object) {
        ui::Application::instance().destroy(object);
    }
}

}  // namespace

bool clocksAgree(double server, double local) {
    return !(server - kClockTolerance > local || server + kClockTolerance < local);
}

void load() {
    g_released = false;
    services::ensureBindingsRegistered();
    ui::Application& app = ui::Application::instance();
    F_PesquisaGlobal = app.createForm<search::TF_PesquisaGlobal>();
    F_PesquisaGlobal2 = app.createForm<search::TF_PesquisaGlobal2>();
    F_PesquisaGlobal5 = app.createForm<search::TF_PesquisaGlobal5>();
    F_PesquisaGlobal5Report = app.createForm<search::TF_PesquisaGlobal5Report>();
    F_Erro = app.createForm<TF_Erro>();
    DataModule_Library = app.createComponent<TDataModule_Library>();
    core::formatSettings().shortDateFormat = "dd/mm/yyyy";
}

void dbSync(void* databaseHandle) {
    requireAlive();
    ui::Application& app = ui::Application::instance();
    app.setOnException([](QObject* sender, const std::exception& error) {
        if (F_Erro) {
            F_Erro->Translate(sender, error);
        } else {
            ui::Application::instance().showException(error);
        }
    });
    db::Database& database = DataModule_Library->Database1;
    database.closeDataSets();
    database.close();
    database.setHandle(databaseHandle);
    db::ParamList params = takeSessionParams();
    database.setHandle(nullptr);
    database.setParams(std::move(params));
    database.setHandle(databaseHandle);
    lang::LanguageDispatcher& dispatcher = DataModule_Library->siLangDispatcher_Main;
    dispatcher.setActiveLanguage(languageOf(database.params()));
    ui::speakQtLanguage(localeOf(dispatcher.languageName()));
}

void showOrderQuery(bool modal) {
    requireAlive();
    ui::Application& app = ui::Application::instance();
    try {
        F_ConsultaPedidos = app.createForm<TF_ConsultaPedidos>();
    } catch (...) {
        F_ConsultaPedidos = nullptr;
        throw;
    }
    TF_ConsultaPedidos* screen = F_ConsultaPedidos;
    const double server = DataHoraServidor().days();
    const double local = core::Clock::now().days();
    if (!modal) {
        screen->show();
        return;
    }
    if (!clocksAgree(server, local)) {
        ui::messageDlg("Data/hora do servidor é muito diferente do computador local.",
                       ui::MsgKind::Warning, ui::MsgButtons::Ok);
    } else {
        screen->showModal();
    }
    if (F_ConsultaPedidos == screen) {
        F_ConsultaPedidos = nullptr;
    }
    app.destroy(screen);
}

void exit() {
    if (g_released) {
        return;
    }
    ui::Application& app = ui::Application::instance();
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_PesquisaGlobal5Report);
    release(F_Erro);
    release(DataModule_Library);
    // Nothing of the library may outlive its unloading: the handler goes, and so do the
    // screens shown modeless.
    app.setOnException(nullptr);
    std::vector<TF_ConsultaPedidos*> screens;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* screen = dynamic_cast<TF_ConsultaPedidos*>(widget); screen && app.owns(screen)) {
            screens.push_back(screen);
        }
    }
    // Collected first: destroying a screen destroys its own windows (menus) listed after it.
    for (TF_ConsultaPedidos* screen : screens) {
        app.destroy(screen);
    }
    app.destroyReleased();
    ui::restoreQtLanguage();
    F_ConsultaPedidos = nullptr;
    g_released = true;
}

}  // namespace library
