#pragma once

#include "platform/ui/form.h"

class QFrame;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// The visual frame that the library's ordinary screens share: a white toolbar strip along the
// top with the close button B_Sair. It has no behaviour (TF_Single_Form5 adds it).
//
// The form's layout is a vertical box whose first item is Panel_ToolBar; descendants add their
// own panels below it (body()->addWidget(...)) and their own buttons to ToolBar1 after B_Sair,
// usually behind a divider (ToolBar1->addSeparator()).
class TF_Global_Form5 : public ui::Form {
  public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QVBoxLayout* body() const { return body_; }

    QWidget* Panel_ToolBar;      // top, 37 high, white
    QWidget* Panel_TopToolBar;   // in Panel_ToolBar, top, 5 high: the white margin above
    QToolBar* ToolBar1;          // in Panel_ToolBar at 5 from its top, 30 high
    QWidget* Panel_Separator_1;  // first in ToolBar1, 1 x 26 spacer
    QFrame* Bevel_Panel;         // in Panel_ToolBar, bottom, 3 high: the rule under the toolbar
    QToolButton* B_Sair;         // "&Sair", 65 x 26, tooltip "Fechar a tela"

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void placeToolBarParts();

    QVBoxLayout* body_;
};
