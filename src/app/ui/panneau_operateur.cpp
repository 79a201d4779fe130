/*
 * Builds one operator's panel and redraws its gauges. The constructor lays out a coloured header,
 * a text column, the ten signal bars and the battery column. The header holds a distributor menu
 * button and the text column a distributor notice, both for Mobilis only. After that,
 * Afficher_Intensite_Signal, Afficher_Niveau_Batterie and Definir_Muet change only those widgets.
 * Each bar's "allumee" property records whether it is lit: Afficher_Intensite_Signal writes it and
 * Barres_Allumees counts it. A left click on the balance goes through eventFilter and emits
 * Credit_Clique; the balance's context menu runs neplusConsulter once.
 */
#include "app/ui/panneau_operateur.h"

#include "journal/jauges.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Apparence
{
    const char *lettre;  // suffix of the signal bars' names: PC_M1, PC_D1, PC_N1
    QColor couleur;
};

// Mobilis and Djezzy have their own cases; any other operator value takes the default letter "N"
// and its colour.
Apparence apparence(Operateur op)
{
    switch (op) {
    case Mobilis: return {"M", QColor(0, 150, 70)};
    case Djezzy: return {"D", QColor(222, 40, 30)};
    default: return {"N", QColor(160, 16, 46)};
    }
}

// Styles of an unlit and a lit signal bar, swapped by Afficher_Intensite_Signal.
const QString Gris = QStringLiteral("background:#c8c8c8; border:none;");
const QString Vert = QStringLiteral("background:rgb(0,255,64); border:none;");

} // namespace

Panneau_Operateur::Panneau_Operateur(Operateur op, QWidget *parent) : QFrame(parent), m_op(op)
{
    const Apparence a = apparence(op);
    const QString nom = Nom_Operateur(op);
    // The style sheet below selects the frame by this object name. Its white background and border
    // therefore stay on the panel itself and do not spread to the child frames, such as the header
    // and the signal bars.
    setObjectName(QStringLiteral("Panneau_") + nom);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("#Panneau_%1 { background:white; border:1px solid #b8bec8; border-radius:4px; }")
                      .arg(nom));

    auto *entete = new QFrame(this);
    entete->setObjectName(QStringLiteral("Entete_") + nom);
    // The header's rules are scoped the same way, and the QLabel rule reaches only the labels
    // inside the header.
    entete->setStyleSheet(QStringLiteral("#Entete_%1 { background:%2; border-radius:3px; }"
                                         " QLabel { color:white; font-weight:bold; font-size:17px; }")
                              .arg(nom, a.couleur.name()));
    entete->setFixedHeight(30);
    auto *enteteLayout = new QHBoxLayout(entete);
    enteteLayout->setContentsMargins(8, 0, 4, 0);
    auto *titre = new QLabel(nom, entete);
    enteteLayout->addWidget(titre);
    enteteLayout->addStretch();
    // Entete_Button and Entete_Menu exist on the Mobilis panel only; on the other panels both stay
    // nullptr.
    if (op == Mobilis) {
        Entete_Button = new QToolButton(entete);
        Entete_Button->setObjectName(QStringLiteral("Mobilis_Entete_Button"));
        Entete_Button->setIcon(QIcon(QStringLiteral(":/ui/distributeur.png")));
        Entete_Button->setIconSize(QSize(22, 22));
        Entete_Button->setAutoRaise(true);
        Entete_Button->setToolTip(QStringLiteral("Distributeur"));
        Entete_Menu = new QMenu(Entete_Button);
        Entete_Button->setMenu(Entete_Menu);
        // With InstantPopup, a click opens the distributor menu at once; the button has no action
        // of its own.
        Entete_Button->setPopupMode(QToolButton::InstantPopup);
        enteteLayout->addWidget(Entete_Button);
    }

    Credit_Label = new QLabel(QStringLiteral("En attente.."), this);
    Credit_Label->setObjectName(QStringLiteral("Credit_%1_Label").arg(nom));
    Credit_Label->setStyleSheet(QStringLiteral("font-size:19px; font-weight:bold; color:#0b2a5b;"));
    Credit_Label->setCursor(Qt::PointingHandCursor);
    Credit_Label->setToolTip(QStringLiteral("Cliquer pour consulter le crédit"));
    // Clicks on the balance are caught in this panel's eventFilter, so the label needs no
    // subclass.
    Credit_Label->installEventFilter(this);
    Menu_Consultation = new QMenu(this);
    Menu_Consultation->setObjectName(QStringLiteral("Menu_Consultation_") + nom);
    Ne_Pas_Consulter_Action = Menu_Consultation->addAction(Texte_Ne_Pas_Consulter());
    connect(Ne_Pas_Consulter_Action, &QAction::triggered, this, &Panneau_Operateur::neplusConsulter);
    Credit_Label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Credit_Label, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The lambda checks for the menu because neplusConsulter deletes it and clears the
        // pointer.
        if (Menu_Consultation)
            Menu_Consultation->popup(Credit_Label->mapToGlobal(pos));
    });
    Bonus_Label = new QLabel(QStringLiteral("En attente.."), this);
    Bonus_Label->setObjectName(QStringLiteral("Bonus_%1_Label").arg(nom));
    Bonus_Label->setStyleSheet(QStringLiteral("font-size:15px; font-weight:bold; color:#5b3a0b;"));
    Attente_Label = new QLabel(QStringLiteral("Téléphone débranché"), this);
    Attente_Label->setObjectName(QStringLiteral("Label_%1_Attente").arg(nom));
    Attente_Label->setStyleSheet(QStringLiteral("font-size:14px; color:#333;"));
    Alerte_Credit_Label = new QLabel(QStringLiteral("Attention: crédit inférieur au seuil d'alerte"), this);
    Alerte_Credit_Label->setObjectName(QStringLiteral("Alerte_Credit_%1_Label").arg(nom));
    Alerte_Credit_Label->setStyleSheet(QStringLiteral("font-size:12px; font-weight:bold; color:white;"
                                                      " background:#d01010; padding:1px 4px; border-radius:2px;"));
    Alerte_Credit_Label->setWordWrap(true);
    // The alert line starts hidden; the panel never shows it itself.
    Alerte_Credit_Label->hide();
    for (QLabel *l : {Credit_Label, Bonus_Label, Attente_Label})
        l->setMinimumWidth(40);

    // Signal: ten bars stacked bottom to top, widening, left-aligned like a staircase.
    auto *signal = new QWidget(this);
    signal->setObjectName(QStringLiteral("Signal_") + nom);
    auto *signalLayout = new QVBoxLayout(signal);
    signalLayout->setContentsMargins(0, 0, 0, 0);
    signalLayout->setSpacing(5);
    // Indexed by bar number minus one: index 0 is bar 1, the bottom bar.
    Barres_Signal.resize(Nombre_Barres_Signal);
    // Counting down adds bar 10 to the layout first, so bar 1 ends at the bottom. The names run
    // PC_M10 to PC_M1 on the Mobilis panel. Each bar is 4 px high and takes its width from
    // Largeur_Barre_Signal[k - 1].
    for (int k = Nombre_Barres_Signal; k >= 1; --k) {
        auto *barre = new QFrame(signal);
        barre->setObjectName(QStringLiteral("PC_%1%2").arg(QLatin1String(a.lettre)).arg(k));
        barre->setFixedSize(Largeur_Barre_Signal[k - 1], 4);
        barre->setStyleSheet(Gris);
        signalLayout->addWidget(barre, 0, Qt::AlignLeft);
        Barres_Signal[k - 1] = barre;
    }
    // The bar column takes the width of the table's last entry, which belongs to bar 10.
    signal->setFixedWidth(Largeur_Barre_Signal[Nombre_Barres_Signal - 1]);

    Batterie = new QProgressBar(this);
    Batterie->setObjectName(QStringLiteral("Batterie_") + nom);
    Batterie->setOrientation(Qt::Vertical);
    Batterie->setRange(0, 100);
    Batterie->setValue(0);
    Batterie->setTextVisible(false);
    Batterie->setFixedSize(16, 80);
    Batterie->setToolTip(QStringLiteral("Batterie"));
    Batterie->setStyleSheet(QStringLiteral("QProgressBar { border:1px solid #555; border-radius:2px; background:#eee; }"
                                           " QProgressBar::chunk { background:#2d9c3c; }"));
    En_Charge_Image = new QLabel(this);
    En_Charge_Image->setObjectName(QStringLiteral("En_Charge_%1_Image").arg(nom));
    En_Charge_Image->setPixmap(QIcon(QStringLiteral(":/ui/en_charge.png")).pixmap(16, 16));
    En_Charge_Image->setFixedSize(16, 16);
    En_Charge_Image->setToolTip(QStringLiteral("En charge"));
    En_Charge_Image->hide();
    QSizePolicy garde = En_Charge_Image->sizePolicy();
    garde.setRetainSizeWhenHidden(true); // the gauge does not jump when the mark comes and goes
    En_Charge_Image->setSizePolicy(garde);

    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    textes->addWidget(Credit_Label);
    textes->addWidget(Bonus_Label);
    textes->addWidget(Attente_Label);
    textes->addWidget(Alerte_Credit_Label);
    // The distributor notice exists on the Mobilis panel only and starts hidden; on the other
    // panels Distributeur_Label stays nullptr.
    if (op == Mobilis) {
        Distributeur_Label = new QLabel(QStringLiteral("Aucun distributeur choisi: les transferts partent sans code "
                                                       "distributeur"), this);
        Distributeur_Label->setObjectName(QStringLiteral("Distributeur_Mobilis_Label"));
        Distributeur_Label->setStyleSheet(QStringLiteral("font-size:12px; font-weight:bold; color:#a05a00;"));
        Distributeur_Label->setWordWrap(true);
        Distributeur_Label->hide();
        textes->addWidget(Distributeur_Label);
    }
    // The stretch keeps the text lines packed at the top of the column.
    textes->addStretch();

    Batterie_Label = new QLabel(QStringLiteral("0 %"), this);
    Batterie_Label->setObjectName(QStringLiteral("Batterie_%1_Label").arg(nom));
    Batterie_Label->setStyleSheet(QStringLiteral("font-size:11px; color:#333;"));
    Batterie_Label->setAlignment(Qt::AlignHCenter);
    Batterie_Label->setFixedWidth(38);

    auto *batterie = new QVBoxLayout;
    batterie->setSpacing(2);
    batterie->addWidget(En_Charge_Image, 0, Qt::AlignHCenter);
    batterie->addWidget(Batterie, 0, Qt::AlignHCenter);
    batterie->addWidget(Batterie_Label, 0, Qt::AlignHCenter);
    batterie->addStretch();

    auto *corps = new QHBoxLayout;
    corps->setSpacing(10);
    // Stretch factor 1 gives the text column all the extra width; the bars and the battery keep
    // their fixed sizes.
    corps->addLayout(textes, 1);
    // AlignBottom sets the bars on the bottom edge of the panel's body.
    corps->addWidget(signal, 0, Qt::AlignBottom);
    corps->addLayout(batterie);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(entete);
    layout->addLayout(corps, 1);
}

// Barre_Signal_Allumee(k, figure) decides each bar. A bar's style sheet is rewritten only when its
// state changes, because each setStyleSheet call re-polishes the widget.
void Panneau_Operateur::Afficher_Intensite_Signal(int figure)
{
    for (int k = 1; k <= Nombre_Barres_Signal; ++k) {
        QFrame *b = Barres_Signal[k - 1];
        const bool allumee = Barre_Signal_Allumee(k, figure);
        // Before the first call the property is invalid, so the first call styles every bar, even
        // the unlit ones.
        if (b->property("allumee").toBool() == allumee && b->property("allumee").isValid())
            continue;
        b->setProperty("allumee", allumee);
        b->setStyleSheet(allumee ? Vert : Gris);
    }
}

// A bar whose property was never set reads false, so it counts as unlit.
int Panneau_Operateur::Barres_Allumees() const
{
    int n = 0;
    for (const QFrame *b : Barres_Signal)
        n += b->property("allumee").toBool() ? 1 : 0;
    return n;
}

void Panneau_Operateur::Afficher_Niveau_Batterie(int niveau, bool en_charge)
{
    // The gauge, its tooltip and the percent label all get the same bounded value from
    // Niveau_Batterie_Borne.
    Batterie->setValue(Niveau_Batterie_Borne(niveau));
    Batterie->setToolTip(QStringLiteral("Batterie: %1 %").arg(Niveau_Batterie_Borne(niveau)));
    Batterie_Label->setText(QStringLiteral("%1 %").arg(Niveau_Batterie_Borne(niveau)));
    En_Charge_Image->setVisible(en_charge);
}

// Going mute turns the bars off through Afficher_Intensite_Signal(0) and hides the charging mark.
// Leaving mute only enables the widgets again; the bars and the mark stay as they are until the
// next signal and battery readings redraw them.
void Panneau_Operateur::Definir_Muet(bool muet)
{
    m_muet = muet;
    if (muet) {
        Afficher_Intensite_Signal(0);
        En_Charge_Image->setVisible(false);
    }
    Batterie->setEnabled(!muet);
    Batterie_Label->setEnabled(!muet);
    for (QFrame *b : std::as_const(Barres_Signal))
        b->setEnabled(!muet);
}

void Panneau_Operateur::neplusConsulter()
{
    // The choice holds until the program ends: the label no longer offers it.
    Credit_Label->setContextMenuPolicy(Qt::NoContextMenu);
    // The call comes from the menu's own triggered action, so the menu is removed with deleteLater
    // and not deleted while it is still in use. Both pointers are then cleared so that no code
    // reaches the removed objects.
    Menu_Consultation->deleteLater();
    Menu_Consultation = nullptr;
    Ne_Pas_Consulter_Action = nullptr;
    // The signal is emitted last, once the menu is already gone.
    Q_EMIT Ne_Plus_Consulter();
}

bool Panneau_Operateur::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Credit_Label) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *m = static_cast<QMouseEvent *>(event);
            // Only a release of the left button inside the label counts. A press that moves off
            // the label before the release emits nothing; rect() and position() are both in the
            // label's coordinates.
            if (m->button() == Qt::LeftButton && Credit_Label->rect().contains(m->position().toPoint()))
                Q_EMIT Credit_Clique();
        }
    }
    // The event is never consumed and goes on to the label.
    return QFrame::eventFilter(watched, event);
}
