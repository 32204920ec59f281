#include "app/window/ErreurOuvertureBaseView.h"

#include "app/window/ErreurOuvertureBaseContent.h"
#include "model/AppSettings.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/workspace/Workspace.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace
{
constexpr int padding = 28;
} // namespace

// Shows the store-error screen: a title row, explanation, path, error and three buttons in a
// centred column. reveal and quit get defaults when the caller leaves them empty. restore stays
// optional and its button does nothing without it. Only the language changes between refreshes,
// since the path and the error are fixed here. The labels and buttons start without a parent; the
// layouts below reparent them into this widget's tree.
ErreurOuvertureBaseView::ErreurOuvertureBaseView(const QString& chemin,
                                                 const QString& erreur,
                                                 Actions actions,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_chemin(chemin)
    , m_erreur(erreur)
    , m_actions(std::move(actions))
    , m_title(new QLabel)
    , m_explanation(new QLabel)
    , m_path(new QLabel)
    , m_error(new QLabel)
    , m_revealButton(new QPushButton)
    , m_restoreButton(new QPushButton)
    , m_quitButton(new QPushButton)
{
    setObjectName(QStringLiteral("erreurOuvertureBaseView"));
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_explanation->setObjectName(QStringLiteral("explanationLabel"));
    m_path->setObjectName(QStringLiteral("pathLabel"));
    m_error->setObjectName(QStringLiteral("errorLabel"));
    m_revealButton->setObjectName(QStringLiteral("revealButton"));
    m_restoreButton->setObjectName(QStringLiteral("restoreButton"));
    m_quitButton->setObjectName(QStringLiteral("quitButton"));
    // The default captures a copy of the path, not this, so it does not depend on the view's
    // members.
    if (!m_actions.reveal) {
        m_actions.reveal = [path = m_chemin] {
            workspace::revealInFileManager(path);
        };
    }
    // The default ends the application's event loop.
    if (!m_actions.quit) {
        m_actions.quit = [] {
            QApplication::quit();
        };
    }

    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    // Title at one and a half times the base size, in the same red as the symbol.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    m_title->setFont(titleFont);
    QPalette red = m_title->palette();
    red.setColor(QPalette::WindowText, QColor(255, 59, 48));
    m_title->setPalette(red);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_path->setFont(mono);
    QFont caption = mono;
    // One point below the monospace font, never under 7.
    caption.setPointSizeF(qMax(7.0, mono.pointSizeF() - 1));
    m_error->setFont(caption);
    QPalette secondary = m_error->palette();
    // The error takes the placeholder colour, so it reads as secondary to the path.
    secondary.setColor(QPalette::WindowText, secondary.color(QPalette::PlaceholderText));
    m_error->setPalette(secondary);
    for (QLabel* label : {m_title, m_explanation, m_path, m_error}) {
        label->setTextFormat(Qt::PlainText); // the path and the error come from outside
        label->setWordWrap(true);
    }
    // Selectable, so the path and the error can be copied to report or locate the file.
    for (QLabel* label : {m_path, m_error}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }

    auto* symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("symbolLabel"));
    // The symbol is as tall as one line of the enlarged title.
    const int symbolSize = QFontMetrics(titleFont).height();
    symbol->setPixmap(symbols::icon(QStringLiteral("externaldrive.badge.xmark"), QColor(255, 59, 48), symbolSize)
                          .pixmap(symbolSize, symbolSize));
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(symbol);
    titleRow->addWidget(m_title, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_revealButton);
    buttons->addWidget(m_restoreButton);
    buttons->addWidget(m_quitButton);
    buttons->addStretch(1);

    auto* column = new QWidget;
    // Between 520 and 760 wide, so the wrapped texts neither squeeze nor run too long on wide
    // windows.
    column->setMinimumWidth(520);
    column->setMaximumWidth(760);
    auto* stack = new QVBoxLayout(column);
    stack->setSpacing(16);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->addLayout(titleRow);
    stack->addWidget(m_explanation);
    stack->addWidget(m_path);
    stack->addWidget(m_error);
    stack->addLayout(buttons);

    // Stretches rather than alignment around the column: an aligned item gets its size hint's width, and the
    // wrapped texts would then be measured for another width than the one they are drawn at.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Stretch factors 1:4:1 give the column four sixths of the spare width, held within its
    // minimum and maximum.
    row->addWidget(column, 4);
    row->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    // Equal stretches above and below centre the column vertically.
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);

    // reveal and quit are called without a check, since the constructor filled both when empty.
    connect(m_revealButton, &QPushButton::clicked, this, [this] { m_actions.reveal(); });
    connect(m_restoreButton, &QPushButton::clicked, this, [this] {
        if (m_actions.restore) {
            m_actions.restore();
        }
    });
    connect(m_quitButton, &QPushButton::clicked, this, [this] { m_actions.quit(); });
    // Quit answers the cancel keys.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_Period)}) {
        // WindowShortcut fires whenever this view's window has focus, not only when the view
        // itself does.
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        // Clicking the button sends the keys down the same path as a mouse click.
        connect(shortcut, &QShortcut::activated, m_quitButton, &QPushButton::click);
    }
    // Any settings change rebuilds the texts, which lets a language switch take effect while the
    // screen is open.
    connect(&AppSettings::shared(), &AppSettings::changed, this, &ErreurOuvertureBaseView::refresh);
    refresh();
}

void ErreurOuvertureBaseView::refresh()
{
    const ErreurOuvertureBaseContent content =
        erreurOuvertureBaseContent(m_chemin, m_erreur, AppSettings::shared().language());
    m_title->setText(content.title);
    m_explanation->setText(content.explanation);
    m_path->setText(content.path);
    m_error->setText(content.error);
    m_revealButton->setText(content.reveal);
    m_restoreButton->setText(content.restore);
    m_quitButton->setText(content.quit);
}
