/*
 * Shows a period's statistics in a top-level window, with the period controls on top, a stacked
 * bar chart and the totals and two customer tables beside it. Calculer runs Calculer_Statistiques
 * in the background through Executer_En_Fond, and afficher only applies the result of the latest
 * request. afficher fills the totals, the tables and the chart, then emits Statistiques_Affichees
 * on success and on failure.
 */
#include "stats/ui/statistiques_form.h"

#include "commun/ui/placement_fenetre.h"
#include "journal/recap.h"
#include "storage/travail_en_fond.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

QString da(double v) { return Formater_Nombre_Recap(v) + QStringLiteral(" DA"); }

// Each known operator has its own bar colour, and any other operator gets the default.
QColor couleurOperateur(Operateur op)
{
    switch (op) {
    case Mobilis: return QColor(0, 150, 70);
    case Djezzy: return QColor(222, 40, 30);
    default: return QColor(150, 30, 110);
    }
}

QTableWidget *tableClients(const QString &nom, const QString &titreMontant, QWidget *parent)
{
    auto *t = new QTableWidget(0, 2, parent);
    t->setObjectName(nom);
    t->setHorizontalHeaderLabels({QStringLiteral("Client"), titreMontant});
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    t->verticalHeader()->hide();
    // Rows are sized to the font height plus 6 pixels, keeping the lists compact.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    return t;
}

void remplir(QTableWidget *t, const QList<Client_Classe> &clients)
{
    // Rows are resized to the list, so shorter results drop old rows. Amounts are right-aligned
    // with the DA suffix.
    t->setRowCount(int(clients.size()));
    for (int i = 0; i < clients.size(); ++i) {
        t->setItem(i, 0, new QTableWidgetItem(clients.at(i).Nom));
        auto *montant = new QTableWidgetItem(da(clients.at(i).Montant));
        montant->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(i, 1, montant);
    }
}

} // namespace

TStatistiques_Form::TStatistiques_Form(QSqlDatabase db, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_db(db)
{
    setObjectName(QStringLiteral("Statistiques_Form"));
    setWindowTitle(QStringLiteral("Statistiques"));
    resize(1200, 700);

    Periode_Combo = new QComboBox(this);
    Periode_Combo->setObjectName(QStringLiteral("Periode_Combo"));
    Periode_Combo->addItems({QStringLiteral("Aujourd'hui"), QStringLiteral("7 derniers jours"),
                             QStringLiteral("Ce mois"), QStringLiteral("Mois précédent"),
                             QStringLiteral("Cette année"), QStringLiteral("Année précédente")});
    // Index 2, "Ce mois", is the default period.
    Periode_Combo->setCurrentIndex(2);
    auto dateEdit = [this](const QString &nom) {
        auto *e = new QDateEdit(QDate::currentDate(), this);
        e->setObjectName(nom);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        return e;
    };
    Du_Edit = dateEdit(QStringLiteral("Du_Edit"));
    Au_Edit = dateEdit(QStringLiteral("Au_Edit"));
    Afficher_Button = new QPushButton(QStringLiteral("Afficher"), this);
    Afficher_Button->setObjectName(QStringLiteral("Afficher_Button"));
    Afficher_Button->setDefault(true);
    Progression = new QProgressBar(this);
    // A 0..0 range shows a busy bar with no percentage, since the background work reports no
    // progress.
    Progression->setRange(0, 0);
    Progression->setMaximumWidth(160);
    Progression->hide();
    Etat_Label = new QLabel(this);

    auto *haut = new QHBoxLayout;
    haut->addWidget(new QLabel(QStringLiteral("Période"), this));
    haut->addWidget(Periode_Combo);
    haut->addWidget(new QLabel(QStringLiteral("Du"), this));
    haut->addWidget(Du_Edit);
    haut->addWidget(new QLabel(QStringLiteral("Au"), this));
    haut->addWidget(Au_Edit);
    haut->addWidget(Afficher_Button);
    haut->addWidget(Progression);
    haut->addWidget(Etat_Label, 1);

    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    Graphique = new QChartView(chart, this);
    Graphique->setObjectName(QStringLiteral("Graphique"));
    Graphique->setRenderHint(QPainter::Antialiasing);

    Totaux_Label = new QLabel(this);
    Totaux_Label->setObjectName(QStringLiteral("Totaux_Label"));
    Totaux_Label->setTextFormat(Qt::RichText);
    Totaux_Label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    Totaux_Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = Totaux_Label->font();
    f.setPixelSize(15);
    Totaux_Label->setFont(f);
    Clients_Table = tableClients(QStringLiteral("Clients_Table"), QStringLiteral("Crédit envoyé"), this);
    Dettes_Table = tableClients(QStringLiteral("Dettes_Table"), QStringLiteral("Dette"), this);

    auto *droite = new QVBoxLayout;
    auto *boiteTotaux = new QGroupBox(QStringLiteral("Totaux de la période"), this);
    (new QVBoxLayout(boiteTotaux))->addWidget(Totaux_Label);
    auto *boiteClients = new QGroupBox(QStringLiteral("Meilleurs clients"), this);
    (new QVBoxLayout(boiteClients))->addWidget(Clients_Table);
    auto *boiteDettes = new QGroupBox(QStringLiteral("Plus grosses dettes"), this);
    (new QVBoxLayout(boiteDettes))->addWidget(Dettes_Table);
    droite->addWidget(boiteTotaux);
    droite->addWidget(boiteClients, 1);
    droite->addWidget(boiteDettes, 1);

    auto *milieu = new QHBoxLayout;
    milieu->addWidget(Graphique, 3);
    milieu->addLayout(droite, 1);

    auto *l = new QVBoxLayout(this);
    l->addLayout(haut);
    l->addLayout(milieu, 1);

    // activated fires only on a user's choice, not on setCurrentIndex. So a pick updates the dates
    // and computes right away, while Ouvrir sets the dates itself.
    connect(Periode_Combo, &QComboBox::activated, this, [this](int i) {
        choisir_periode(i);
        Calculer();
    });
    connect(Afficher_Button, &QPushButton::clicked, this, &TStatistiques_Form::Calculer);
    // The initial dates are filled without computing; Ouvrir or the button starts the first
    // calculation.
    choisir_periode(Periode_Combo->currentIndex());
}

void TStatistiques_Form::Ouvrir()
{
    // Each opening resets to the current month.
    Periode_Combo->setCurrentIndex(2);
    choisir_periode(2);
    // Only a hidden window is placed on screen, so an open one keeps where the user put it.
    if (!isVisible())
        Placer_Sur_Ecran(*this, QSize(1200, 700));
    show();
    raise();
    activateWindow();
    Calculer();
}

void TStatistiques_Form::choisir_periode(int index)
{
    const QDate t = QDate::currentDate();
    const QDate debutMois(t.year(), t.month(), 1);
    QDate du = t, au = t;
    // Index 0 and any unknown index keep today for both ends. With today 15/05: index 1 gives
    // 09/05 to 15/05, index 3 gives 01/04 to 30/04, and index 5 covers the whole previous year.
    switch (index) {
    case 1: du = t.addDays(-6); break;
    case 2: du = debutMois; break;
    case 3: du = debutMois.addMonths(-1); au = debutMois.addDays(-1); break;
    case 4: du = QDate(t.year(), 1, 1); break;
    case 5: du = QDate(t.year() - 1, 1, 1); au = QDate(t.year() - 1, 12, 31); break;
    default: break;
    }
    Du_Edit->setDate(du);
    Au_Edit->setDate(au);
}

void TStatistiques_Form::Calculer()
{
    // Each request takes a new generation number, which the finish handler compares to know
    // whether it is still the latest.
    const int generation = ++m_generation;
    // m_enCours counts requests still running, including ones whose result will be thrown away.
    ++m_enCours;
    Progression->show();
    Etat_Label->setText(QStringLiteral("Calcul en cours..."));
    const QDate du = Du_Edit->date(), au = Au_Edit->date();
    auto *veilleur = new QFutureWatcher<Statistiques_Periode>(this);
    // The watcher deletes itself later in every case, and only the latest generation hides the bar
    // and shows its figures.
    connect(veilleur, &QFutureWatcher<Statistiques_Periode>::finished, this, [this, veilleur, generation] {
        veilleur->deleteLater();
        --m_enCours;
        // A later request replaced this one: its figures would show the wrong period.
        if (generation != m_generation)
            return;
        Progression->hide();
        afficher(veilleur->result());
    });
    // The dates are captured by value when the button is pressed, so later edits do not change a
    // running calculation.
    veilleur->setFuture(Executer_En_Fond<Statistiques_Periode>(
        m_db, [du, au](QSqlDatabase db) { return Calculer_Statistiques(db, du, au); }));
}

void TStatistiques_Form::afficher(const Statistiques_Periode &s)
{
    // The result is kept even when it failed, so m_stats always holds the last displayed result.
    m_stats = s;
    if (!s.Ok) {
        Etat_Label->setText(QStringLiteral("Les statistiques n'ont pas pu être lues: ") + s.Erreur);
        // The signal is also emitted on failure, so a listener learns every finished display.
        Q_EMIT Statistiques_Affichees();
        return;
    }
    Etat_Label->setText(QStringLiteral("Du %1 au %2").arg(s.Du.toString(QStringLiteral("dd/MM/yyyy")),
                                                         s.Au.toString(QStringLiteral("dd/MM/yyyy"))));
    QString html = QStringLiteral("<table cellspacing='4'>");
    // Each call adds a table row with the label on the left and the value right-aligned, bold when
    // gras is set.
    auto ligne = [&html](const QString &titre, const QString &valeur, bool gras = false) {
        html += QStringLiteral("<tr><td>%1</td><td align='right'>%2%3%4</td></tr>")
                    .arg(titre, gras ? QStringLiteral("<b>") : QString(), valeur,
                         gras ? QStringLiteral("</b>") : QString());
    };
    ligne(QStringLiteral("Opérations"), Formater_Nombre_Recap(s.Operations), true);
    ligne(QStringLiteral("Succès"), Formater_Nombre_Recap(s.Succes));
    ligne(QStringLiteral("Échecs"), Formater_Nombre_Recap(s.Echecs));
    ligne(QStringLiteral("Crédit envoyé"), da(s.Envoye), true);
    // Every operator gets an indented line, with 0 when it sent nothing.
    for (Operateur op : Tous_Les_Operateurs)
        ligne(QStringLiteral("&nbsp;&nbsp;") + Nom_Operateur(op), da(s.Envoye_Par_Operateur.value(op)));
    ligne(QStringLiteral("Supplément"), da(s.Supplement), true);
    ligne(QStringLiteral("Crédit reçu"), da(s.Recu));
    ligne(QStringLiteral("Manque"), da(s.Manque));
    html += QStringLiteral("</table>");
    Totaux_Label->setText(html);
    remplir(Clients_Table, s.Meilleurs_Clients);
    remplir(Dettes_Table, s.Plus_Grosses_Dettes);
    afficher_graphique(s);
    Q_EMIT Statistiques_Affichees();
}

void TStatistiques_Form::afficher_graphique(const Statistiques_Periode &s)
{
    QChart *chart = Graphique->chart();
    // The previous series and axes are removed so repeated displays do not stack charts.
    chart->removeAllSeries();
    for (QAbstractAxis *axe : chart->axes())
        chart->removeAxis(axe);
    auto *series = new QStackedBarSeries;
    QStringList categories;
    for (const Ventes_Intervalle &v : s.Ventes)
        categories << Libelle_Intervalle(v.Debut, s.Par_Mois);
    double plusHaut = 0;
    // plusHaut is the tallest stacked bar: the sum of all operators in one interval.
    for (const Ventes_Intervalle &v : s.Ventes) {
        double total = 0;
        for (double m : v.Par_Operateur)
            total += m;
        plusHaut = qMax(plusHaut, total);
    }
    // There is one bar set per operator, each with one value per interval in Ventes order, so the
    // sets stack into one bar per interval.
    for (Operateur op : Tous_Les_Operateurs) {
        auto *set = new QBarSet(Nom_Operateur(op));
        set->setColor(couleurOperateur(op));
        set->setBorderColor(couleurOperateur(op).darker(130));
        for (const Ventes_Intervalle &v : s.Ventes)
            *set << v.Par_Operateur.value(op);
        series->append(set);
    }
    chart->addSeries(series);
    chart->setTitle(s.Par_Mois ? QStringLiteral("Crédit envoyé par mois (DA)")
                               : QStringLiteral("Crédit envoyé par jour (DA)"));
    auto *axeX = new QBarCategoryAxis;
    axeX->append(categories);
    // More than 16 labels are turned vertical so they do not overlap.
    if (categories.size() > 16)
        axeX->setLabelsAngle(-90);
    chart->addAxis(axeX, Qt::AlignBottom);
    series->attachAxis(axeX);
    auto *axeY = new QValueAxis;
    // A 10% margin sits above the tallest bar, so 50000 gives 55000. A period with no sales uses
    // 1000, and applyNiceNumbers then rounds the range.
    axeY->setRange(0, plusHaut > 0 ? plusHaut * 1.1 : 1000);
    axeY->setLabelFormat(QStringLiteral("%.0f"));
    axeY->applyNiceNumbers();
    chart->addAxis(axeY, Qt::AlignLeft);
    series->attachAxis(axeY);
}

void TStatistiques_Form::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window, and every other key goes to the normal handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
