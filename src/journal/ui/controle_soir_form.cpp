/*
 * A window that runs the evening check for one day and one or all operators off the window's
 * thread, then shows the result in sections: telephone balances, the day's cash, operations to
 * verify, unexplained debts and the day's corrections. Calculer numbers each request and shows
 * only the newest result. afficher keeps that result in m_controle, which printing and the PDF
 * build from. Ouvrir resets the choices without starting extra runs, then asks for one
 * calculation.
 */
#include "journal/ui/controle_soir_form.h"

#include "commun/ui/sortie_classeur.h"
#include "storage/horloge_serveur.h"
#include "storage/sauvegarde.h"
#include "journal/ligne_transfert.h"
#include "journal/ui/impression_controle_soir.h"
#include "storage/travail_en_fond.h"

#include <QFileInfo>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Each table is read-only and selects whole rows. Columns fit their contents, the last one takes
// the leftover width, and rows are the font's height plus 8 pixels.
QTableWidget *table(const QString &nom, const QStringList &titres, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(titres.size()), parent);
    t->setObjectName(nom);
    t->setHorizontalHeaderLabels(titres);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    return t;
}

// Figures pass aDroite = true so they line up on the right.
QTableWidgetItem *cellule(const QString &texte, bool aDroite = false)
{
    auto *c = new QTableWidgetItem(texte);
    if (aDroite)
        c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

// Table of a document section, as printed.
void remplir(QTableWidget *t, const Section_Document &s)
{
    // Cells beyond the table's columns are dropped. A short row leaves its last cells without
    // items. Each cell takes its alignment from the section's column of the same position.
    t->setRowCount(int(s.Lignes.size()));
    for (int i = 0; i < s.Lignes.size(); ++i)
        for (int j = 0; j < s.Lignes.at(i).size() && j < t->columnCount(); ++j)
            t->setItem(i, j, cellule(s.Lignes.at(i).at(j), s.Colonnes.at(j).A_Droite));
}

} // namespace

// Qt::Window makes this a separate top-level window even though it has a parent.
TControle_Soir_Form::TControle_Soir_Form(QSqlDatabase db, const QString &dossier, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_db(db)
    , m_dossier(dossier)
{
    setObjectName(QStringLiteral("Controle_Soir_Form"));
    setWindowTitle(QStringLiteral("Contrôle du soir"));
    resize(1150, 720);

    Jour_Edit = new QDateEdit(QDate::currentDate(), this);
    Jour_Edit->setObjectName(QStringLiteral("Jour_Edit"));
    Jour_Edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Jour_Edit->setCalendarPopup(true);
    Operateur_Combo = new QComboBox(this);
    Operateur_Combo->setObjectName(QStringLiteral("Operateur_Combo"));
    // The first entry carries Aucun_Operateur, which operateurs_choisis reads as all three
    // operators.
    Operateur_Combo->addItem(QStringLiteral("Les trois opérateurs"), int(Aucun_Operateur));
    for (Operateur op : Tous_Les_Operateurs)
        Operateur_Combo->addItem(Nom_Operateur(op), int(op));
    Afficher_Button = new QPushButton(QStringLiteral("Afficher"), this);
    Afficher_Button->setObjectName(QStringLiteral("Afficher_Button"));
    Afficher_Button->setDefault(true);
    Imprimer_Button = new QPushButton(QStringLiteral("Imprimer"), this);
    Imprimer_Button->setObjectName(QStringLiteral("Imprimer_Button"));
    PDF_Button = new QPushButton(QStringLiteral("Enregistrer en PDF"), this);
    PDF_Button->setObjectName(QStringLiteral("PDF_Button"));
    Progression = new QProgressBar(this);
    // A 0–0 range turns the bar into a busy indicator with no percentage.
    Progression->setRange(0, 0);
    Progression->setMaximumWidth(160);
    Progression->hide();
    Etat_Label = new QLabel(this);
    Etat_Label->setObjectName(QStringLiteral("Etat_Label"));

    auto *haut = new QHBoxLayout;
    haut->addWidget(new QLabel(QStringLiteral("Jour"), this));
    haut->addWidget(Jour_Edit);
    haut->addWidget(new QLabel(QStringLiteral("Opérateur"), this));
    haut->addWidget(Operateur_Combo);
    haut->addWidget(Afficher_Button);
    haut->addWidget(Progression);
    haut->addWidget(Etat_Label, 1);
    haut->addWidget(Imprimer_Button);
    haut->addWidget(PDF_Button);

    // The figures table starts with no columns: afficher gives it one per telephone. Its vertical
    // header is shown because it carries each row's title.
    Chiffres_Table = table(QStringLiteral("Chiffres_Table"), {}, this);
    Chiffres_Table->verticalHeader()->show();
    Chiffres_Table->setSelectionMode(QAbstractItemView::NoSelection);
    Chiffres_Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The table takes the height of its rows and shares the width: a scroll bar would only
    // hide the last row (the gap).
    Chiffres_Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Chiffres_Table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f = Chiffres_Table->font();
    f.setPixelSize(15);
    Chiffres_Table->setFont(f);
    Chiffres_Table->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 8);
    // The titles' column keeps one width: one that grew after the figures came would leave the
    // figures' columns wider than the view until the next resize.
    int largeurTitres = 0;
    // With no telephones, Lignes_Chiffres still yields every row title. The widest title in the
    // header's font, plus 24 pixels, fixes the header width.
    for (const Ligne_Chiffres &l : Lignes_Chiffres({}))
        largeurTitres = qMax(largeurTitres, QFontMetrics(Chiffres_Table->verticalHeader()->font()).horizontalAdvance(l.Titre));
    Chiffres_Table->verticalHeader()->setFixedWidth(largeurTitres + 24);
    Remarques_Label = new QLabel(this);
    Remarques_Label->setObjectName(QStringLiteral("Remarques_Label"));
    Remarques_Label->setWordWrap(true);
    Lignes_Table = table(QStringLiteral("Lignes_Table"),
                         {QStringLiteral("Téléphone"), QStringLiteral("Heure"), QStringLiteral("Numéro"),
                          QStringLiteral("Montant"), QStringLiteral("État"), QStringLiteral("Raison")},
                         this);
    Dettes_Table = table(QStringLiteral("Dettes_Table"),
                         {QStringLiteral("Compte"), QStringLiteral("Nom"), QStringLiteral("Dette"),
                          QStringLiteral("Mouvements"), QStringLiteral("Raison")},
                         this);
    Dettes_Label = new QLabel(this);
    Dettes_Label->setObjectName(QStringLiteral("Dettes_Label"));
    Dettes_Label->setWordWrap(true);
    // The debts table is capped at six default row heights, so a long list scrolls inside it.
    Dettes_Table->setMaximumHeight(Dettes_Table->verticalHeader()->defaultSectionSize() * 6);
    QStringList titresCaisse;
    for (const Colonne_Document &c : Colonnes_Caisse())
        titresCaisse << c.Titre;
    Caisse_Table = table(QStringLiteral("Caisse_Table"), titresCaisse, this);
    Caisse_Table->setSelectionMode(QAbstractItemView::NoSelection);
    Caisse_Label = new QLabel(this);
    Caisse_Label->setObjectName(QStringLiteral("Caisse_Label"));
    Caisse_Label->setWordWrap(true);
    Boutique_Label = new QLabel(this);
    Boutique_Label->setObjectName(QStringLiteral("Boutique_Label"));
    Boutique_Label->setWordWrap(true);
    Boutique_Label->hide();
    // An empty check gives the corrections section's column titles and its title, used below for
    // the table and its caption.
    const Section_Document corrections = Section_Corrections({});
    QStringList titresCorrections;
    for (const Colonne_Document &col : corrections.Colonnes)
        titresCorrections << col.Titre;
    Corrections_Table = table(QStringLiteral("Corrections_Table"), titresCorrections, this);
    Corrections_Table->setMaximumHeight(Corrections_Table->verticalHeader()->defaultSectionSize() * 6);
    Corrections_Table->setWordWrap(true);
    Corrections_Label = new QLabel(this);
    Corrections_Label->setObjectName(QStringLiteral("Corrections_Label"));
    Corrections_Label->setWordWrap(true);

    auto *boiteChiffres = new QGroupBox(QStringLiteral("Solde des téléphones"), this);
    auto *lc = new QVBoxLayout(boiteChiffres);
    lc->addWidget(Chiffres_Table);
    lc->addWidget(Remarques_Label);
    auto *boiteCaisse = new QGroupBox(QStringLiteral("Caisse du jour"), this);
    auto *lk = new QVBoxLayout(boiteCaisse);
    lk->addWidget(Caisse_Table);
    lk->addWidget(Caisse_Label);
    auto *boiteLignes = new QGroupBox(QStringLiteral("Opérations à vérifier (résultat inconnu, écart, contredites par le solde)"), this);
    (new QVBoxLayout(boiteLignes))->addWidget(Lignes_Table);
    auto *boiteDettes = new QGroupBox(QStringLiteral("Dettes non expliquées par leurs mouvements"), this);
    auto *ld = new QVBoxLayout(boiteDettes);
    ld->addWidget(Dettes_Label);
    ld->addWidget(Dettes_Table);
    ld->addWidget(new QLabel(corrections.Titre + QLatin1Char(':'), boiteDettes));
    ld->addWidget(Corrections_Label);
    ld->addWidget(Corrections_Table);

    Sauvegarde_Label = new QLabel(this);
    Sauvegarde_Label->setObjectName(QStringLiteral("Sauvegarde_Label"));
    // The sections scroll under the buttons: with several telephones and the day's corrections
    // they are taller than a 768-pixel screen, and squeezed they would be drawn over each other.
    auto *contenu = new QWidget;
    auto *sections = new QVBoxLayout(contenu);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->addWidget(boiteChiffres);
    sections->addWidget(boiteCaisse);
    // Stretch factor 1 gives the operations to verify any height left over.
    sections->addWidget(boiteLignes, 1);
    sections->addWidget(boiteDettes);
    auto *defilement = new QScrollArea(this);
    defilement->setObjectName(QStringLiteral("Sections_Defilement"));
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidget(contenu);
    auto *l = new QVBoxLayout(this);
    l->addLayout(haut);
    l->addWidget(Boutique_Label);
    l->addWidget(Sauvegarde_Label);
    l->addWidget(defilement, 1);

    // A click, a new date and a user's choice of operator each start a calculation. activated
    // fires only on a user choice, so setCurrentIndex in Ouvrir does not.
    connect(Afficher_Button, &QPushButton::clicked, this, &TControle_Soir_Form::Calculer);
    connect(Jour_Edit, &QDateEdit::dateChanged, this, &TControle_Soir_Form::Calculer);
    connect(Operateur_Combo, &QComboBox::activated, this, &TControle_Soir_Form::Calculer);
    connect(Imprimer_Button, &QPushButton::clicked, this, &TControle_Soir_Form::Imprimer);
    connect(PDF_Button, &QPushButton::clicked, this, &TControle_Soir_Form::Enregistrer_PDF);
    // Printing stays off until a check succeeds.
    Imprimer_Button->setEnabled(false);
    PDF_Button->setEnabled(false);
}

void TControle_Soir_Form::Ouvrir()
{
    // The signal is blocked while the date is set to the server's day, so Calculer at the end
    // starts the only run.
    Operateur_Combo->setCurrentIndex(0);
    {
        const QSignalBlocker bloque(Jour_Edit);
        Jour_Edit->setDate(Horloge_Serveur::Aujourdhui());
    }
    // The warning about the missing shop name shows only when Raison_Sociale is empty.
    const bool sansNom = Lire_Entete_Boutique(m_db).Raison_Sociale.isEmpty();
    Boutique_Label->setText(QStringLiteral("Le nom du magasin n'est pas renseigné: il manque en tête du contrôle imprimé. "
                                           "Renseignez la raison sociale dans Paramètres, onglet « Informations »."));
    Boutique_Label->setVisible(sansNom);
    // Backups live on the server station, in its data folder.
    const QString sauvegardes = Sauvegarde::Dossier(m_dossier);
    // The backup state shows only if the backup folder exists; an alert turns it bold red.
    Sauvegarde_Label->setVisible(QFileInfo::exists(sauvegardes));
    bool alerte = false;
    Sauvegarde_Label->setText(Sauvegarde::Etat(sauvegardes, Horloge_Serveur::Maintenant(), &alerte));
    Sauvegarde_Label->setStyleSheet(alerte ? QStringLiteral("QLabel { color: #b00000; font-weight: bold; }") : QString());
    show();
    raise();
    activateWindow();
    Calculer();
}

QList<Operateur> TControle_Soir_Form::operateurs_choisis() const
{
    // A single operator gives a one-element list; the "all" entry gives every entry of
    // Tous_Les_Operateurs.
    const auto op = Operateur(Operateur_Combo->currentData().toInt());
    if (op != Aucun_Operateur)
        return {op};
    return QList<Operateur>(std::begin(Tous_Les_Operateurs), std::end(Tous_Les_Operateurs));
}

void TControle_Soir_Form::Calculer()
{
    // Each request takes a new generation number. m_enCours counts runs still in flight, stale
    // ones included, since each one's finished handler decrements it.
    const int generation = ++m_generation;
    ++m_enCours;
    Progression->show();
    Etat_Label->setText(QStringLiteral("Calcul en cours..."));
    Imprimer_Button->setEnabled(false);
    PDF_Button->setEnabled(false);
    // The day and the operators are read now, on the window's thread, and copied into the
    // background job, which never touches the widgets.
    const QDate jour = Jour_Edit->date();
    const QList<Operateur> ops = operateurs_choisis();
    auto *veilleur = new QFutureWatcher<Controle_Soir>(this);
    // The handler runs on this window's thread. Example: a date change starts run 1, then a click
    // starts run 2. If run 1 ends last it only decrements the counter and returns, leaving the bar
    // and the tables to run 2.
    connect(veilleur, &QFutureWatcher<Controle_Soir>::finished, this, [this, veilleur, generation] {
        veilleur->deleteLater();
        --m_enCours;
        // A later request replaced this one: its figures would be of another day.
        if (generation != m_generation)
            return;
        Progression->hide();
        afficher(veilleur->result());
    });
    veilleur->setFuture(Executer_En_Fond<Controle_Soir>(
        m_db, [jour, ops](QSqlDatabase db) { return Calcul_Controle_Soir(db).Calculer(jour, ops); }));
}

void TControle_Soir_Form::afficher(const Controle_Soir &c)
{
    // The result is kept even when it failed, so Imprimer and Enregistrer_PDF can check Ok.
    m_controle = c;
    // A failed check empties every section and leaves the print buttons off, yet still emits
    // Controle_Affiche.
    if (!c.Ok) {
        Etat_Label->setText(QStringLiteral("Le contrôle n'a pas pu être fait: ") + c.Erreur);
        Chiffres_Table->setRowCount(0);
        Lignes_Table->setRowCount(0);
        Dettes_Table->setRowCount(0);
        Caisse_Table->setRowCount(0);
        Caisse_Label->clear();
        Corrections_Table->setRowCount(0);
        Corrections_Label->clear();
        Remarques_Label->clear();
        Dettes_Label->clear();
        Q_EMIT Controle_Affiche();
        return;
    }
    Etat_Label->setText(QStringLiteral("Journée du ") + c.Jour.toString(QStringLiteral("dd/MM/yyyy")));

    QStringList titres;
    for (const Controle_Telephone &t : c.Telephones)
        titres << Nom_Telephone(t);
    const QList<Ligne_Chiffres> lignes = Lignes_Chiffres(c.Telephones);
    // Rows are cleared before the columns change, so no old telephone's items linger under new
    // titles.
    Chiffres_Table->setRowCount(0);
    Chiffres_Table->setColumnCount(int(titres.size()));
    Chiffres_Table->setHorizontalHeaderLabels(titres);
    Chiffres_Table->setRowCount(int(lignes.size()));
    for (int i = 0; i < lignes.size(); ++i) {
        Chiffres_Table->setVerticalHeaderItem(i, new QTableWidgetItem(lignes.at(i).Titre));
        for (int j = 0; j < lignes.at(i).Valeurs.size(); ++j) {
            QTableWidgetItem *v = cellule(lignes.at(i).Valeurs.at(j), true);
            if (lignes.at(i).Important) {
                QFont g = Chiffres_Table->font();
                g.setBold(true);
                v->setFont(g);
            }
            // Column j is telephone j. The last row takes a colour only when that telephone has
            // readings: green without a gap, red with one. Rows marked Important are bold.
            const Controle_Telephone &t = c.Telephones.at(j);
            if (i + 1 == lignes.size() && t.Lectures > 0)
                v->setForeground(t.Sans_Ecart() ? QColor(0, 120, 40) : QColor(200, 0, 0));
            Chiffres_Table->setItem(i, j, v);
        }
    }

    // Every figure in sight, the gap last: the table takes the height of its rows.
    Chiffres_Table->setFixedHeight(Chiffres_Table->horizontalHeader()->sizeHint().height()
                                   + Chiffres_Table->verticalHeader()->length() + 2 * Chiffres_Table->frameWidth());

    // Each remark is prefixed with its telephone's name, one per line.
    QStringList remarques;
    for (const Controle_Telephone &t : c.Telephones)
        for (const QString &r : Remarques_Controle(t))
            remarques << QStringLiteral("%1: %2").arg(Nom_Telephone(t), r);
    Remarques_Label->setText(remarques.join(QLatin1Char('\n')));

    // The first cash section fills the table and its last row is set in bold. The following
    // sections become lines of text under it.
    const QList<Section_Document> caisse = Sections_Caisse(c.Caisse);
    remplir(Caisse_Table, caisse.first());
    if (!caisse.first().Lignes.isEmpty()) {
        QFont g = Caisse_Table->font();
        g.setBold(true);
        for (int j = 0; j < Caisse_Table->columnCount(); ++j)
            Caisse_Table->item(Caisse_Table->rowCount() - 1, j)->setFont(g);
    }
    // Room for at least one row is kept, so an empty cash table keeps its header and a visible
    // body.
    Caisse_Table->setFixedHeight(Caisse_Table->horizontalHeader()->sizeHint().height()
                                 + Caisse_Table->verticalHeader()->defaultSectionSize() * qMax(1, Caisse_Table->rowCount())
                                 + 2 * Caisse_Table->frameWidth() + 2);
    QStringList remarquesCaisse;
    // With no cash rows, the section's Si_Vide text explains the empty table.
    if (caisse.first().Lignes.isEmpty())
        remarquesCaisse << caisse.first().Si_Vide;
    for (int i = 1; i < caisse.size(); ++i)
        for (const QStringList &r : caisse.at(i).Lignes)
            remarquesCaisse << r.join(QLatin1Char(' '));
    Caisse_Label->setText(remarquesCaisse.join(QLatin1Char('\n')));

    remplir(Lignes_Table, Section_A_Verifier(c));
    const Section_Document dettes = Section_Dettes(c);
    remplir(Dettes_Table, dettes);
    // An empty debts or corrections section hides its table and shows its Si_Vide text instead.
    Dettes_Label->setText(dettes.Lignes.isEmpty() ? dettes.Si_Vide : QString());
    Dettes_Table->setVisible(!dettes.Lignes.isEmpty());
    const Section_Document corrections = Section_Corrections(c);
    remplir(Corrections_Table, corrections);
    Corrections_Label->setText(corrections.Lignes.isEmpty() ? corrections.Si_Vide : QString());
    Corrections_Table->setVisible(!corrections.Lignes.isEmpty());
    Imprimer_Button->setEnabled(true);
    PDF_Button->setEnabled(true);
    Q_EMIT Controle_Affiche();
}

Document_Controle_Soir TControle_Soir_Form::Document() const
{
    // The document uses the last result, the shop header as read now, and the current time.
    return Preparer_Document_Controle_Soir(m_controle, Lire_Entete_Boutique(m_db), QDateTime::currentDateTime());
}

void TControle_Soir_Form::Imprimer()
{
    // Without a successful check there is nothing to print, so the click does nothing.
    if (!m_controle.Ok)
        return;
    Apercu_Controle_Soir(Document(), this);
}

void TControle_Soir_Form::Enregistrer_PDF()
{
    if (!m_controle.Ok)
        return;
    // The proposed file sits in the data folder and is named from the checked day in yyyy-MM-dd
    // form. The quoted parts of the format are literal text.
    const QString propose = QDir(m_dossier).filePath(
        m_controle.Jour.toString(QStringLiteral("'controle_du_soir_'yyyy-MM-dd'.pdf'")));
    const QString chemin = QFileDialog::getSaveFileName(this, QStringLiteral("Contrôle du soir en PDF"), propose,
                                                        QStringLiteral("PDF (*.pdf)"));
    // A cancelled dialog returns an empty path, and nothing is written.
    if (chemin.isEmpty())
        return;
    QString erreur;
    if (!Enregistrer_PDF_Vers(chemin, &erreur))
        QMessageBox::warning(this, QStringLiteral("Contrôle du soir en PDF"), erreur);
    else
        Dire_Ou_Est_Le_Fichier(this, QStringLiteral("Contrôle du soir en PDF"), chemin, QString());
}

bool TControle_Soir_Form::Enregistrer_PDF_Vers(const QString &chemin, QString *erreur)
{
    // Writes the PDF to the given path without a dialog, returning false with the reason in
    // erreur.
    return Enregistrer_Controle_Soir_PDF(Document(), chemin, erreur);
}

void TControle_Soir_Form::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window; every other key goes to QWidget.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
