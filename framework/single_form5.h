#pragma once

#include "framework/global_form5.h"

class QAction;
namespace ui {
class PopupMenu;
}

// The base class of the library's ordinary screens: the frame of TF_Global_Form5 plus the
// shared keyboard behaviour (Enter moves to the next field, Esc closes) and the close command.
// The form previews every key; its pop-up menu PopupMenu3 holds Sair1 with the shortcut Esc.
//
// Descendants create it through ui::makeForm or the application object's createForm, which run
// FormCreate; they extend the handlers by overriding them and calling the base version first.
class TF_Single_Form5 : public TF_Global_Form5 {
  public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    ui::PopupMenu* PopupMenu3;
    QAction* Sair1;  // "&Sair", Esc

    // Lets the platform handle the pending events.
    virtual void FormCreate(QObject* sender);
    virtual void FormShow(QObject* sender);
    virtual void FormDestroy(QObject* sender);
    // Enter (13) moves the focus to the next control in tab order and is swallowed, except in
    // a memo, a control that handles Enter itself (ui::setWantsReturn) and a table grid, whose
    // current column moves right (back to the first after the last) while it still gets the key.
    virtual void FormKeyPress(QObject* sender, QChar& key);
    // Closes the screen: a modal one ends with Cancel.
    virtual void B_SairClick(QObject* sender);
    // Clicks B_Sair, so that Esc does whatever the close button does.
    virtual void Sair1Click(QObject* sender);

  protected:
    void created() override { FormCreate(this); }
    void shown() override { FormShow(this); }
    void destroying() override { FormDestroy(this); }
    void keyPressPreview(QChar& key) override { FormKeyPress(this, key); }
};
