#pragma once

#include <QPushButton>
#include <functional>
#include <memory>
#include <vector>

#include "framework/erro_form.h"
#include "platform/ui/guard.h"
#include "tests/framework/demo_data_base.h"
#include "tests/platform/ui/ui_test_support.h"

namespace framework_test {

// The library as DBSync leaves it: "Data_Base" on a demo database, F_Erro installed as the
// exception handler, a scripted desktop. Modal displays are recorded by form name and handed
// to `onModal`, which must end them.
class ErrorTranslatorTest : public ui::testing::UiTest {
  protected:
    ErrorTranslatorTest() {
        erro = ui::makeForm<TF_Erro>();
        F_Erro = erro.get();
        app().setOnException(
            [this](QObject* sender, const std::exception& e) { erro->Translate(sender, e); });
        app().setOnModalShown([this](ui::Form& form) {
            shown.push_back(form.objectName());
            onModal(form);
        });
    }
    ~ErrorTranslatorTest() override { F_Erro = nullptr; }

    // Replaces the demo database by one whose routines have other bodies.
    void useDatabase(const std::map<std::string, std::string>& routineBodies) {
        data.reset();
        data = std::make_unique<DemoDataBase>(routineBodies);
    }

    // Runs `body` as the click handler of a screen's button, where the user's errors arise.
    static void clickRaising(std::function<void()> body) {
        QPushButton button;
        ui::connect(&button, &QPushButton::clicked, &button, std::move(body));
        button.click();
    }

    std::unique_ptr<DemoDataBase> data = std::make_unique<DemoDataBase>();
    ui::FormPtr<TF_Erro> erro;
    std::vector<QString> shown;
    std::function<void(ui::Form&)> onModal = [](ui::Form& form) {
        form.setModalResult(ui::ModalResult::Cancel);
    };
};

}  // namespace framework_test
