#include "framework/global_form5.h"

#include <QEvent>
#include <QFrame>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kNavy(0, 0, 128);

QWidget* whitePanel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

}  // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : ui::Form(parent) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setBorderStyle(ui::BorderStyle::Single);
    setPosition(ui::FormPosition::ScreenCenter);
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);

    Panel_ToolBar = whitePanel(this, "Panel_ToolBar");
    Panel_ToolBar->setFixedHeight(37);
    body_->addWidget(Panel_ToolBar, 0, Qt::AlignTop);

    Panel_TopToolBar = whitePanel(Panel_ToolBar, "Panel_TopToolBar");

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setAutoFillBackground(true);
    ToolBar1->setPalette(Panel_ToolBar->palette());
    ToolBar1->setIconSize(QSize(12, 12));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The style paints a tool bar's own shade over any palette: the strip is white only when
    // told so in its style sheet. A glyph above its caption fills the 26-pixel button only
    // without the style's padding.
    ToolBar1->setStyleSheet(
        QStringLiteral("QToolBar { background: white; border: none; }"
                       "QToolButton { padding: 0px; margin: 0px; }"));

    Panel_Separator_1 = whitePanel(nullptr, "Panel_Separator_1");
    Panel_Separator_1->setFixedSize(1, 26);
    ToolBar1->addWidget(Panel_Separator_1);

    B_Sair = new QToolButton;
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela"));
    B_Sair->setAutoRaise(true);
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Sair->setFixedSize(65, 26);
    B_Sair->setFocusPolicy(Qt::NoFocus);  // a speed button never takes the focus
    QFont buttonFont = formFont;
    buttonFont.setBold(true);
    B_Sair->setFont(buttonFont);
    QPalette buttonPalette = B_Sair->palette();
    buttonPalette.setColor(QPalette::ButtonText, kNavy);
    B_Sair->setPalette(buttonPalette);
    ToolBar1->addWidget(B_Sair);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);

    Panel_ToolBar->installEventFilter(this);
    setClientSize(398, 210);
    placeToolBarParts();
}

bool TF_Global_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel_ToolBar && event->type() == QEvent::Resize) {
        placeToolBarParts();
    }
    return ui::Form::eventFilter(watched, event);
}

// The toolbar strip's parts keep their places as it is resized.
void TF_Global_Form5::placeToolBarParts() {
    const int width = Panel_ToolBar->width();
    const int height = Panel_ToolBar->height();
    Panel_TopToolBar->setGeometry(0, 0, width, 5);
    ToolBar1->setGeometry(0, 5, width, 30);
    Bevel_Panel->setGeometry(0, height - 3, width, 3);
}
