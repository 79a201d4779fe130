/*
 * Builds and runs the yes/no question window. The constructor lays out a large title, the wrapped
 * question and the two buttons. Poser_Question fills them, fits the title, places the window and
 * runs it modally, then returns the answer the buttons leave in m_reponse.
 */
#include "entry/ui/showmessage_form.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

ShowMessage_Form::ShowMessage_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ShowMessage_Form"));
    // The size is fixed because Poser_Question measures the title against this width.
    setFixedSize(634, 134);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titre = Label1->font();
    titre.setPixelSize(64);
    titre.setBold(true);
    Label1->setFont(titre);
    Label1->setAlignment(Qt::AlignCenter);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont question = Label2->font();
    question.setPixelSize(21);
    Label2->setFont(question);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);

    Oui_Button = new QPushButton(QStringLiteral("Oui"), this);
    Oui_Button->setObjectName(QStringLiteral("Oui_Button"));
    Oui_Button->setDefault(true);
    Non_Button = new QPushButton(QStringLiteral("Non"), this);
    Non_Button->setObjectName(QStringLiteral("Non_Button"));

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Oui_Button);
    boutons->addWidget(Non_Button);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(8, 2, 8, 6);
    l->setSpacing(0);
    l->addWidget(Label1);
    l->addWidget(Label2);
    l->addLayout(boutons);

    // Only this path sets m_reponse to true; every other way out keeps the false that
    // Poser_Question writes before exec.
    connect(Oui_Button, &QPushButton::clicked, this, [this] {
        m_reponse = true;
        accept();
    });
    // Escape and the title-bar box reject: the answer is "Non".
    connect(Non_Button, &QPushButton::clicked, this, &QDialog::reject);
}

bool ShowMessage_Form::Poser_Question(const QString &titre, const QString &question, const QWidget *aLaisserVisible)
{
    setWindowTitle(titre);
    // The title's large face, narrowed only as much as a long title needs to fit.
    QFont f = Label1->font();
    f.setPixelSize(64);
    // The size drops by 2 pixels from 64 until the title fits within the width less 20 (614 pixels
    // here) or the size reaches 20; a title still too wide at 20 stays at that size.
    while (f.pixelSize() > 20 && QFontMetrics(f).horizontalAdvance(titre) > width() - 20)
        f.setPixelSize(f.pixelSize() - 2);
    Label1->setFont(f);
    Label1->setText(titre);
    Label2->setText(question);
    m_reponse = false;
    if (aLaisserVisible && aLaisserVisible->isVisible())
        placer_hors_de(aLaisserVisible);
    exec();
    return m_reponse;
}

void ShowMessage_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Oui_Button->setFocus();
}

void ShowMessage_Form::placer_hors_de(const QWidget *zone)
{
    const QRect champ(zone->mapToGlobal(QPoint(0, 0)), zone->size());
    const QRect ecran = zone->screen() ? zone->screen()->availableGeometry() : QRect();
    // Room for a window manager's title bar above the window's own area.
    const int marge = 8;
    const int cadre = frameGeometry().height() - height() + 32;
    const QWidget *fenetre = zone->window();
    int x = fenetre->mapToGlobal(QPoint(0, 0)).x() + (fenetre->width() - width()) / 2;
    // With no frame, cadre is 32, so a field ending at y=500 puts the window at 540. If 540+134
    // passes the screen's bottom and the field's top at 300 leaves room (300-8-134=158), the
    // window goes up to 158 instead.
    int y = champ.bottom() + marge + cadre;
    if (ecran.isValid()) {
        if (y + height() > ecran.bottom() && champ.top() - marge - height() >= ecran.top())
            y = champ.top() - marge - height();
        // The upper bound never falls below the left edge, so a window wider than the screen lands
        // at its left.
        x = qBound(ecran.left(), x, qMax(ecran.left(), ecran.right() - width()));
    }
    move(x, y);
}
