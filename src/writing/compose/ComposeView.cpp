/*
 * The compose sheet: a dialog over a shared ComposeEngine, holding a form state (m_form) and a
 * snapshot of its surroundings (m_alentours), shown as four stacked pages for inputs, progress,
 * preview and done. Every change goes through rafraichir: field edits, engine or settings changes,
 * loaded categories and suggestion results. rafraichir asks composeContent::screen for a
 * ComposeScreen built from form, engine state and surroundings, then pushes it into the widgets.
 * When the engine or settings change, lireAlentours runs before rafraichir so the screen sees
 * current credentials and configuration problems. Network work runs in detached coroutines that
 * hold a QPointer to the view and a shared copy of the site, so they may outlive the sheet and
 * touch it only while it exists.
 */
#include "writing/compose/ComposeView.h"

#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "platform/async/Detach.h"
#include "platform/ui/controls/BusyIndicator.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Appearance.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/theme/WindowAppearance.h"
#include "platform/workspace/WebOpener.h"
#include "wordpress/WordPress.h"
#include "writing/ArticleWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Thumbnail slot in logical pixels; the preview's strip is this height plus 4 so nothing is cut at
// the edges.
constexpr int composeThumbnailHeight = 90;
constexpr int composeThumbnailWidth = 135; // an aspect ratio of 1.5
constexpr int composeThumbnailRadius = 8;

// A detached copy of what the sheet and its operations read of the site.
std::shared_ptr<Site> composeViewSiteCopy(const Site& site)
{
    // Only these four fields are copied. The copy is shared with detached category loads and
    // searches, which may still read it after the dialog is gone.
    auto copy = std::make_shared<Site>();
    copy->name = site.name;
    copy->urlString = site.urlString;
    copy->wpUsername = site.wpUsername;
    copy->notes = site.notes;
    return copy;
}

// A text field growing from `minLines` to `maxLines` lines.
QPlainTextEdit* composeViewTextField(const QString& objectName, int minLines, int maxLines)
{
    auto* field = new QPlainTextEdit;
    field->setObjectName(objectName);
    field->setTabChangesFocus(true);
    // Padding is two frame widths plus 8: with a 17-pixel line and a 1-pixel frame, 2 lines give
    // 44 and 4 lines give 78 pixels.
    const int line = field->fontMetrics().lineSpacing();
    const int frame = 2 * field->frameWidth() + 8;
    field->setMinimumHeight(minLines * line + frame);
    field->setMaximumHeight(maxLines * line + frame);
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, line, frame, minLines, maxLines] {
        // A plain text document measures its height in lines, so seven wrapped lines clamp to
        // maxLines 4 and the field scrolls beyond that.
        const int lines = std::clamp(int(field->document()->size().height()), minLines, maxLines);
        field->setFixedHeight(lines * line + frame);
    });
    return field;
}

// A group of the form: a rounded panel holding its rows.
QGroupBox* composeViewSection(const QString& objectName, QVBoxLayout*& rows)
{
    auto* section = new QGroupBox;
    section->setObjectName(objectName);
    // `rows` is an out parameter overwritten at each call; the constructor reuses one variable for
    // several sections, so each section's widgets must be added before the next section is made.
    rows = new QVBoxLayout(section);
    rows->setSpacing(8);
    return section;
}

// An error (selectable, so that it can be copied) or a warning: the symbol, then the text, in callout size.
QWidget* composeViewMessageRow(const QString& text, bool error, const QString& objectName)
{
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Errors take the "down" colour and an octagon; warnings take amber and a triangle.
    const ThemeColor& colour = error ? Theme::down() : Theme::amber();
    auto* symbol = new QLabel;
    themed::setSymbol(*symbol,
                      error ? QStringLiteral("xmark.octagon.fill") : QStringLiteral("exclamationmark.triangle.fill"),
                      colour,
                      16);
    auto* label = themed::plainLabel(text, colour, 0.95, QFont::Normal);
    label->setObjectName(objectName + QStringLiteral("Text"));
    label->setWordWrap(true);
    if (error) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return row;
}

// Empties a layout built again at each change; its widgets go once the event that asked for it is over
// (a suggestion's button is still in its click).
void composeViewClear(QLayout* layout)
{
    // Stretches and spacers are neither widget nor layout, and go with their item at the end of
    // the loop. Hiding first makes a widget vanish now rather than at its deferred deletion.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            composeViewClear(inner);
            inner->deleteLater();
        }
        delete item;
    }
}

// A picture scaled to fit 135 × 90 and clipped to rounded corners; a slot of that size when it does not
// decode.
QLabel* composeViewThumbnail(const QByteArray& png)
{
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("thumbnail"));
    label->setFixedSize(composeThumbnailWidth, composeThumbnailHeight);
    // A PNG that fails to decode gives a null image; the empty fixed-size label keeps the strip
    // aligned.
    const QImage image = QImage::fromData(png);
    if (image.isNull()) {
        return label;
    }
    // Work is done in device pixels for sharpness. At ratio 2 a 1024 × 768 picture fits 270 × 180
    // as 240 × 180, which is 120 × 90 logical, centred at x = 7.5, y = 0.
    const qreal ratio = label->devicePixelRatioF();
    const QImage scaled = image.scaled(QSize(composeThumbnailWidth, composeThumbnailHeight) * ratio,
                                       Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
    QPixmap pixmap(QSize(composeThumbnailWidth, composeThumbnailHeight) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // Transparent fill so the margins left by a picture narrower than the slot show the
    // background.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = QSizeF(scaled.size()) / ratio;
    const QRectF target(
        QPointF((composeThumbnailWidth - size.width()) / 2, (composeThumbnailHeight - size.height()) / 2),
        size);
    // The rounded clip follows the drawn picture, not the slot, so a narrower picture still gets
    // its own rounded corners.
    QPainterPath clip;
    clip.addRoundedRect(target, composeThumbnailRadius, composeThumbnailRadius);
    painter.setClipPath(clip);
    painter.drawImage(target, scaled);
    // The painter is ended before the pixmap is handed to the label.
    painter.end();
    label->setPixmap(pixmap);
    return label;
}

// A small indeterminate bar and its text 10 pixels to its right.
QWidget* composeViewBusyRow(QLabel*& text, const QString& objectName)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    layout->addWidget(busy::indicator(QSize(60, 8)), 0, Qt::AlignVCenter);
    text = themed::plainLabel(QString(), Theme::text(), 1.0, QFont::Normal);
    text->setObjectName(objectName);
    text->setWordWrap(true);
    layout->addWidget(text, 1, Qt::AlignVCenter);
    return row;
}

QIcon composeViewIcon(const QString& symbol, const ThemeColor& colour, const QWidget& around)
{
    // The colour is resolved against `around` at this moment, which is why rafraichir makes its
    // button icons again at each call.
    return symbols::icon(symbol, colour.resolved(&around));
}
} // namespace

// Labels and buttons are built here with no text; the first rafraichir at the end fills every text
// and visibility.
ComposeView::ComposeView(const Site& site, QWidget* parent)
    : QDialog(parent)
    , m_site(composeViewSiteCopy(site))
    , m_engine(ComposeEngine::create())
{
    setObjectName(QStringLiteral("composeView"));
    setMinimumSize(560, 620);

    auto* outer = new QVBoxLayout(this);
    auto* barre = new QHBoxLayout;
    m_annuler = new QPushButton;
    m_annuler->setObjectName(QStringLiteral("cancelButton"));
    m_annuler->setAutoDefault(false);
    m_titre = themed::plainLabel(QString(), Theme::text(), 1.15, QFont::Bold);
    m_titre->setObjectName(QStringLiteral("composeTitle"));
    barre->addWidget(m_annuler);
    barre->addStretch(1);
    barre->addWidget(m_titre);
    barre->addStretch(1);
    barre->addSpacing(m_annuler->sizeHint().width());
    outer->addLayout(barre);

    // Pages are added in the order inputs, progress, preview, done; rafraichir selects them by
    // int(section), so this order must match ComposeScreen::Section.
    m_pages = new QStackedWidget;
    outer->addWidget(m_pages, 1);

    // Inputs.
    auto* saisie = new QWidget;
    auto* saisieRows = new QVBoxLayout(saisie);
    QVBoxLayout* rows = nullptr;
    QGroupBox* premiere = composeViewSection(QStringLiteral("subjectSection"), rows);
    m_sujetLabel = themed::plainLabel(QString(), Theme::secondaryText(), 0.9, QFont::Normal);
    m_sujet = composeViewTextField(QStringLiteral("subjectField"), 2, 4);
    m_consignesLabel = themed::plainLabel(QString(), Theme::secondaryText(), 0.9, QFont::Normal);
    m_consignes = composeViewTextField(QStringLiteral("guidanceField"), 2, 5);
    m_proposer = new QPushButton;
    m_proposer->setObjectName(QStringLiteral("suggestButton"));
    m_proposer->setAutoDefault(false);
    rows->addWidget(m_sujetLabel);
    rows->addWidget(m_sujet);
    rows->addWidget(m_consignesLabel);
    rows->addWidget(m_consignes);
    rows->addWidget(m_proposer, 0, Qt::AlignLeft);
    saisieRows->addWidget(premiere);
    // Holds the suggestion error row, rebuilt by rafraichir only when that error changes.
    m_erreurPropositionZone = new QVBoxLayout;
    saisieRows->addLayout(m_erreurPropositionZone);

    QVBoxLayout* propositionRows = nullptr;
    m_propositionsSection = composeViewSection(QStringLiteral("propositionsSection"), propositionRows);
    m_propositionsTitre = themed::plainLabel(QString(), Theme::secondaryText(), 0.9, QFont::DemiBold);
    propositionRows->addWidget(m_propositionsTitre);
    m_propositionsListe = new QVBoxLayout;
    m_propositionsListe->setSpacing(6);
    propositionRows->addLayout(m_propositionsListe);
    saisieRows->addWidget(m_propositionsSection);

    QGroupBox* reglages = composeViewSection(QStringLiteral("settingsSection"), rows);
    auto* nombreRow = new QHBoxLayout;
    m_nombreLabel = themed::plainLabel(QString(), Theme::text(), 1.0, QFont::Normal);
    m_nombre = new QSpinBox;
    m_nombre->setObjectName(QStringLiteral("imageCountStepper"));
    m_nombre->setRange(1, 3);
    m_nombre->setValue(m_form.imageCount);
    nombreRow->addWidget(m_nombreLabel, 1);
    nombreRow->addWidget(m_nombre);
    rows->addLayout(nombreRow);
    auto* categorieRow = new QHBoxLayout;
    m_categorieLabel = themed::plainLabel(QString(), Theme::text(), 1.0, QFont::Normal);
    m_categorie = new QComboBox;
    m_categorie->setObjectName(QStringLiteral("categoryPicker"));
    m_categorie->setSizeAdjustPolicy(QComboBox::AdjustToContents); // the whole category name shows
    categorieRow->addWidget(m_categorieLabel, 1);
    categorieRow->addWidget(m_categorie);
    rows->addLayout(categorieRow);
    m_publierMaintenant = new QCheckBox;
    m_publierMaintenant->setObjectName(QStringLiteral("publishNowSwitch"));
    rows->addWidget(m_publierMaintenant);
    saisieRows->addWidget(reglages);
    m_messagesSaisie = new QVBoxLayout;
    saisieRows->addLayout(m_messagesSaisie);
    m_generer = new QPushButton;
    m_generer->setObjectName(QStringLiteral("generateButton"));
    m_generer->setAutoDefault(false);
    saisieRows->addWidget(m_generer);
    saisieRows->addStretch(1);
    auto* saisieScroll = new QScrollArea;
    saisieScroll->setWidgetResizable(true);
    saisieScroll->setFrameShape(QFrame::NoFrame);
    saisieScroll->setWidget(saisie);
    m_pages->addWidget(saisieScroll);

    // Progress.
    auto* progression = new QWidget;
    auto* progressionRows = new QVBoxLayout(progression);
    QGroupBox* progressionSection = composeViewSection(QStringLiteral("progressSection"), rows);
    rows->addWidget(composeViewBusyRow(m_progression, QStringLiteral("progressText")));
    progressionRows->addWidget(progressionSection);
    progressionRows->addStretch(1);
    m_pages->addWidget(progression);

    // Preview, built again at each change.
    auto* apercu = new QWidget;
    m_apercu = new QVBoxLayout(apercu);
    auto* apercuScroll = new QScrollArea;
    apercuScroll->setWidgetResizable(true);
    apercuScroll->setFrameShape(QFrame::NoFrame);
    apercuScroll->setWidget(apercu);
    m_pages->addWidget(apercuScroll);

    // Done.
    auto* termine = new QWidget;
    auto* termineRows = new QVBoxLayout(termine);
    QGroupBox* termineSection = composeViewSection(QStringLiteral("doneSection"), rows);
    m_termine = themed::plainLabel(QString(), Theme::ok(), 1.05, QFont::DemiBold);
    m_termine->setObjectName(QStringLiteral("doneText"));
    m_ouvrir = new QPushButton;
    m_ouvrir->setObjectName(QStringLiteral("openButton"));
    m_ouvrir->setAutoDefault(false);
    m_ok = new QPushButton;
    m_ok->setObjectName(QStringLiteral("okButton"));
    rows->addWidget(m_termine);
    rows->addWidget(m_ouvrir, 0, Qt::AlignLeft);
    rows->addWidget(m_ok, 0, Qt::AlignLeft);
    termineRows->addWidget(termineSection);
    termineRows->addStretch(1);
    m_pages->addWidget(termine);

    connect(m_annuler, &QPushButton::clicked, this, &ComposeView::reject);
    // Subject edits refresh the screen at once; guidance edits below are only stored in the form.
    connect(m_sujet, &QPlainTextEdit::textChanged, this, [this] {
        m_form.subject = m_sujet->toPlainText();
        rafraichir();
    });
    connect(m_consignes, &QPlainTextEdit::textChanged, this, [this] { m_form.guidance = m_consignes->toPlainText(); });
    connect(m_proposer, &QPushButton::clicked, this, &ComposeView::proposer);
    connect(m_nombre, &QSpinBox::valueChanged, this, [this](int value) {
        m_form.imageCount = value;
        rafraichir();
    });
    // activated fires only on a user choice, so the setCurrentIndex calls in rafraichir do not
    // write back into the form. The index is checked against the form's list, whose order the
    // combo entries follow.
    connect(m_categorie, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_form.categories.size()) {
            m_form.categoryID = m_form.categories.at(index).id;
        }
    });
    connect(m_publierMaintenant, &QCheckBox::toggled, this, [this](bool on) { m_form.publishNow = on; });
    connect(m_generer, &QPushButton::clicked, this, &ComposeView::generer);
    connect(m_ouvrir, &QPushButton::clicked, this, &ComposeView::ouvrirArticle);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // Surroundings are read again before the screen is rebuilt, so credentials and configuration
    // problems stay current.
    connect(m_engine.get(), &ComposeEngine::changed, this, [this] {
        lireAlentours();
        rafraichir();
    });
    connect(&AppSettings::shared(), &AppSettings::changed, this, [this] {
        lireAlentours();
        rafraichir();
    });
    lireAlentours();
    rafraichir();
    appliquerApparence();
}

ComposeView::~ComposeView() = default;

// destinationProblem is empty when an authenticated origin can be built, and holds the WordPress
// error otherwise.
void ComposeView::lireAlentours()
{
    m_alentours.configurationProblem = ArticleWriter::configurationProblem();
    m_alentours.hasCredentials = WordPress::credentials(*m_site).has_value();
    const WordPressResult<Url> destination = WordPress::authenticatedOrigin(*m_site);
    m_alentours.destinationProblem = destination.ok() ? std::nullopt : destination.wordPressError();
    m_alentours.language = AppSettings::shared().language();
    m_alentours.writerBackend = AppSettings::shared().writerBackend();
}

// Surroundings are refreshed at each show, but categories are requested once for the view's life.
// The flag is set before the request, so a second show while loading asks nothing more.
void ComposeView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    lireAlentours();
    rafraichir();
    if (m_categoriesDemandees) {
        return;
    }
    m_categoriesDemandees = true;
    // The coroutine lambda captures nothing and takes its arguments by value, so the coroutine
    // frame owns the QPointer and the site copy and does not depend on the temporary lambda.
    async::detach([](QPointer<ComposeView> self, std::shared_ptr<Site> site) -> QCoro::Task<> {
        const WordPressResult<QList<WPCategory>> loaded = co_await WordPress::categories(*site);
        // A null pointer means the sheet was destroyed during the wait; nothing of it is touched
        // then.
        if (!self) {
            co_return;
        }
        // A failed load gives an empty list; no error is shown for categories.
        self->m_form.categoriesChargees(loaded.ok() ? *loaded : QList<WPCategory>());
        self->rafraichir();
    }(QPointer<ComposeView>(this), m_site));
}

void ComposeView::proposer()
{
    // The button can be clicked between a state change and the next refresh, so the screen's flag
    // is checked again here.
    if (!m_screen.suggestEnabled) {
        return;
    }
    m_form.rechercheCommencee();
    rafraichir();
    // The search goes on if the sheet closes; its results are then shown nowhere.
    async::detach([](QPointer<ComposeView> self, std::shared_ptr<Site> site) -> QCoro::Task<> {
        // The site's 120 most recent titles feed the writer, which is asked for 5 subjects.
        const WordPressResult<QStringList> titles = co_await WordPress::recentTitles(*site, 120);
        if (!self) {
            co_return;
        }
        if (!titles.ok()) {
            self->m_form.rechercheEchouee(titles.errorDescription());
            self->rafraichir();
            co_return;
        }
        const WriterResult<QList<SujetPropose>> sujets =
            co_await ArticleWriter::proposerSujets(site->name, site->notes, *titles, 5);
        // Checked again because the sheet may close during the second wait as well.
        if (!self) {
            co_return;
        }
        if (!sujets.ok()) {
            self->m_form.rechercheEchouee(sujets.errorDescription());
        } else {
            // The language is read when the results arrive, not when the search began.
            self->m_form.propositionsRecues(*sujets, AppSettings::shared().language());
        }
        self->rafraichir();
    }(QPointer<ComposeView>(this), m_site));
}

void ComposeView::generer()
{
    // Generation starts only from idle, whatever the screen says, so a double click cannot start
    // two runs.
    if (!m_screen.generateEnabled || m_engine->stage() != ComposeEngine::Stage::idle) {
        return;
    }
    // The engine reads the site's fields before its first wait and copies subject and guidance, so
    // the detached task does not depend on this view staying alive.
    async::detach(m_engine->generate(*m_site, m_form.subject, m_form.guidance, m_form.imageCount));
}

void ComposeView::publier()
{
    if (!m_screen.publishVisible || !m_screen.publishEnabled) {
        return;
    }
    // Category and publish choice are the form's values at the time of the click.
    async::detach(m_engine->publish(*m_site, m_form.categoryID, m_form.publishNow));
}

void ComposeView::ouvrirArticle()
{
    // Without a result address the click does nothing.
    if (const std::optional<Url>& address = m_engine->resultURL()) {
        workspace::openWebAddress(address->absoluteString());
    }
}

void ComposeView::reject()
{
    // Escape also reaches reject, so while publishing it is ignored as well as the cancel button.
    if (m_engine->stage() == ComposeEngine::Stage::publishing) {
        return; // the post is being created: closing now would hide how it ends
    }
    QDialog::reject();
}

void ComposeView::rafraichir()
{
    const ComposeEngineState etat = ComposeEngineState::of(*m_engine);
    // The previous screen is kept to tell whether the suggestion error has changed.
    const ComposeScreen ancien = m_screen;
    m_screen = composeContent::screen(m_form, etat, m_alentours);
    const ComposeScreen& s = m_screen;

    setWindowTitle(s.title);
    m_titre->setText(s.title);
    m_annuler->setText(s.cancelText);
    m_annuler->setEnabled(s.cancelEnabled);
    m_pages->setCurrentIndex(int(s.section));

    m_sujetLabel->setText(s.subjectLabel);
    m_sujet->setPlaceholderText(s.subjectLabel);
    m_consignesLabel->setText(s.guidanceLabel);
    m_consignes->setPlaceholderText(s.guidanceLabel);
    // The text is only set when it differs, so the textChanged handlers do not loop back into this
    // refresh.
    if (m_sujet->toPlainText() != m_form.subject) {
        m_sujet->setPlainText(m_form.subject);
    }
    if (m_consignes->toPlainText() != m_form.guidance) {
        m_consignes->setPlainText(m_form.guidance);
    }
    m_proposer->setText(s.suggestText);
    m_proposer->setIcon(composeViewIcon(s.suggestSymbol, Theme::sky(), *this));
    m_proposer->setEnabled(s.suggestEnabled);
    // The error row is rebuilt only when the text changes, so a selection in the selectable error
    // survives refreshes. An empty zone is always rebuilt, which costs nothing when there is no
    // error.
    if (ancien.propositionError != s.propositionError || m_erreurPropositionZone->isEmpty()) {
        composeViewClear(m_erreurPropositionZone);
        if (!s.propositionError.isEmpty()) {
            m_erreurPropositionZone->addWidget(
                composeViewMessageRow(s.propositionError, true, QStringLiteral("propositionError")));
        }
    }
    m_propositionsTitre->setText(s.propositionsHeader);
    m_propositionsSection->setVisible(s.propositionsVisible);
    // Buttons are rebuilt only when the suggestion list differs from the one shown. A click
    // handler may start this rebuild, which is why clearing defers deletion.
    if (m_propositionsMontrees != m_form.propositions) {
        remplirPropositions();
    }
    m_nombreLabel->setText(s.imageCountText);
    m_categorieLabel->setText(s.categoryLabel);
    m_categorieLabel->setVisible(s.categoryPickerVisible);
    m_categorie->setVisible(s.categoryPickerVisible);
    if (m_categorie->count() != m_form.categories.size()) {
        m_categorie->clear();
        for (const WPCategory& category : m_form.categories) {
            m_categorie->addItem(category.name);
        }
    }
    // Selects the entry whose id matches the form; without a match the combo keeps its current
    // entry.
    for (qsizetype i = 0; i < m_form.categories.size(); ++i) {
        if (m_form.categoryID == m_form.categories.at(i).id) {
            m_categorie->setCurrentIndex(int(i));
        }
    }
    m_publierMaintenant->setText(s.publishNowLabel);
    // Input messages are rebuilt at every refresh: warnings first, then the error.
    composeViewClear(m_messagesSaisie);
    for (const QString& warning : s.inputWarnings) {
        m_messagesSaisie->addWidget(composeViewMessageRow(warning, false, QStringLiteral("inputWarning")));
    }
    if (!s.inputError.isEmpty()) {
        m_messagesSaisie->addWidget(composeViewMessageRow(s.inputError, true, QStringLiteral("inputError")));
    }
    m_generer->setText(s.generateText);
    m_generer->setIcon(composeViewIcon(QStringLiteral("sparkles"), Theme::sky(), *this));
    m_generer->setEnabled(s.generateEnabled);

    m_progression->setText(s.progressText);

    // The preview is rebuilt only while its page is the one shown.
    if (s.section == ComposeScreen::Section::preview) {
        remplirApercu();
    }

    m_termine->setText(s.doneText);
    m_ouvrir->setVisible(s.openVisible);
    m_ouvrir->setText(s.openText);
    m_ouvrir->setIcon(composeViewIcon(QStringLiteral("safari"), Theme::sky(), *this));
    m_ok->setText(s.okText);
}

// Records the list shown first, so rafraichir can tell when it changes.
void ComposeView::remplirPropositions()
{
    m_propositionsMontrees = m_form.propositions;
    composeViewClear(m_propositionsListe);
    for (const SujetPropose& sujet : m_form.propositions) {
        auto* bouton = new QPushButton;
        bouton->setObjectName(QStringLiteral("proposition"));
        bouton->setFlat(true);
        bouton->setAutoDefault(false);
        bouton->setCursor(Qt::PointingHandCursor);
        auto* lignes = new QVBoxLayout(bouton);
        lignes->setSpacing(4);
        lignes->setContentsMargins(6, 4, 6, 4);
        QLabel* titre = themed::plainLabel(sujet.titre, Theme::text(), 1.0, QFont::DemiBold);
        titre->setWordWrap(true);
        // The labels let mouse events through so a click anywhere on the suggestion reaches the
        // button.
        titre->setAttribute(Qt::WA_TransparentForMouseEvents);
        lignes->addWidget(titre);
        if (!sujet.pourquoi.isEmpty()) {
            QLabel* pourquoi = themed::plainLabel(sujet.pourquoi, Theme::secondaryText(), 0.85, QFont::Normal);
            pourquoi->setWordWrap(true);
            pourquoi->setAttribute(Qt::WA_TransparentForMouseEvents);
            lignes->addWidget(pourquoi);
        }
        // Sets the minimum height from the inner layout so the button is at least as tall as its
        // labels.
        bouton->setMinimumHeight(lignes->sizeHint().height());
        // The suggestion is captured by value, so the handler keeps its own copy after the form's
        // list changes.
        connect(bouton, &QPushButton::clicked, this, [this, sujet] {
            m_form.choisir(sujet);
            rafraichir();
        });
        m_propositionsListe->addWidget(bouton);
    }
}

void ComposeView::remplirApercu()
{
    // Everything is made anew. When there is no preview only a stretch is left, which keeps the
    // page's content at the top.
    composeViewClear(m_apercu);
    const ComposeScreen& s = m_screen;
    if (!s.previewVisible) {
        m_apercu->addStretch(1);
        return;
    }
    QVBoxLayout* rows = nullptr;
    QGroupBox* entete = composeViewSection(QStringLiteral("draftSection"), rows);
    rows->setSpacing(6);
    // Two pixels more above and below the title block than a plain section has.
    rows->setContentsMargins(rows->contentsMargins() + QMargins(0, 2, 0, 2));
    QLabel* titre = themed::plainLabel(s.draftTitle, Theme::text(), 1.15, QFont::DemiBold);
    titre->setObjectName(QStringLiteral("draftTitle"));
    titre->setWordWrap(true);
    rows->addWidget(titre);
    if (!s.draftExcerpt.isEmpty()) {
        QLabel* extrait = themed::plainLabel(s.draftExcerpt, Theme::secondaryText(), 0.95, QFont::Normal);
        extrait->setObjectName(QStringLiteral("draftExcerpt"));
        extrait->setWordWrap(true);
        rows->addWidget(extrait);
    }
    QLabel* legende = themed::plainLabel(s.caption, Theme::secondaryText(), 0.85, QFont::Normal);
    legende->setObjectName(QStringLiteral("caption"));
    rows->addWidget(legende);
    m_apercu->addWidget(entete);

    if (s.thumbnailsVisible) {
        QGroupBox* images = composeViewSection(QStringLiteral("thumbnailsSection"), rows);
        auto* rangee = new QWidget;
        auto* rangeeLayout = new QHBoxLayout(rangee);
        rangeeLayout->setContentsMargins(0, 0, 0, 0);
        rangeeLayout->setSpacing(10);
        for (const QByteArray& png : m_engine->images()) {
            rangeeLayout->addWidget(composeViewThumbnail(png), 0, Qt::AlignVCenter);
        }
        rangeeLayout->addStretch(1);
        auto* defilement = new QScrollArea;
        defilement->setFrameShape(QFrame::NoFrame);
        // With both bars off and a fixed height, a strip wider than the sheet is cut at the right
        // rather than wrapping or scrolling.
        defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        defilement->setWidget(rangee);
        defilement->setWidgetResizable(true);
        defilement->setFixedHeight(composeThumbnailHeight + 4);
        rows->addWidget(defilement);
        m_apercu->addWidget(images);
    }
    if (!s.previewError.isEmpty()) {
        m_apercu->addWidget(composeViewMessageRow(s.previewError, true, QStringLiteral("previewError")));
    }
    for (const QString& warning : s.previewWarnings) {
        m_apercu->addWidget(composeViewMessageRow(warning, false, QStringLiteral("previewWarning")));
    }
    // The publish section is always added, even when it holds neither the button nor the busy row.
    QGroupBox* action = composeViewSection(QStringLiteral("publishSection"), rows);
    if (s.publishVisible) {
        auto* publier = new QPushButton(s.publishText);
        publier->setObjectName(QStringLiteral("publishButton"));
        publier->setAutoDefault(false);
        publier->setIcon(composeViewIcon(QStringLiteral("paperplane.fill"), Theme::sky(), *this));
        publier->setEnabled(s.publishEnabled);
        connect(publier, &QPushButton::clicked, this, &ComposeView::publier);
        rows->addWidget(publier, 0, Qt::AlignLeft);
    }
    if (s.publishingVisible) {
        QLabel* texte = nullptr;
        // The busy row hands back its label through the out parameter; the text is set on it once
        // it exists.
        rows->addWidget(composeViewBusyRow(texte, QStringLiteral("publishingText")));
        texte->setText(s.publishingText);
        themed::setTextColour(*texte, Theme::secondaryText());
    }
    m_apercu->addWidget(action);
    m_apercu->addStretch(1);
}

// The night colour is painted under everything the dialog draws.
void ComposeView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
    QDialog::paintEvent(event);
}

void ComposeView::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Following the desktop, the sheet takes the application's new palette as it comes.
    if (event->type() == QEvent::ApplicationPaletteChange && !AppSettings::shared().schema()) {
        appliquerApparence();
    }
}

void ComposeView::appliquerApparence()
{
    std::optional<Appearance> apparence;
    // A chosen scheme maps to dark or light; without one the appearance stays absent when it is
    // passed on.
    if (const std::optional<AppSettings::ColorScheme> schema = AppSettings::shared().schema()) {
        apparence = *schema == AppSettings::ColorScheme::dark ? Appearance::dark : Appearance::light;
    }
    windowappearance::apply(*this, apparence, Theme::sky());
}
