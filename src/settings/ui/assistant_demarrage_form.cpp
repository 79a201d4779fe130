/*
 * Builds a modal dialog of three groups: telephones, shop header and backup copy. The first show
 * runs Chercher, which lists and probes the ports, fills one combo per operator and preselects the
 * ports matching each SIM. Every change of choice rebuilds the table and a summary through
 * choix_change. Terminer writes the ports, then the shop, then the backup folder, and closes the
 * dialog only when every write succeeds. Plus tard rejects without writing anything. The actual
 * work lives in telephones_boutique; the dialog only collects the choices and reports on them.
 */
#include "settings/ui/assistant_demarrage_form.h"

#include "modem/noms_stables.h"
#include "settings/ui/table_telephones.h"
#include "storage/reglages_informations.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TAssistant_Demarrage_Form::TAssistant_Demarrage_Form(const QString &dossier_programme, QSqlDatabase db, QWidget *parent)
    : QDialog(parent)
    , m_dossier(dossier_programme)
    , m_db(db)
{
    setObjectName(QStringLiteral("Assistant_Demarrage_Form"));
    setWindowTitle(QStringLiteral("Mise en service de la boutique"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 640);
    auto *l = new QVBoxLayout(this);

    auto *telephones = new QGroupBox(QStringLiteral("1. Les téléphones de la boutique"), this);
    auto *lt = new QVBoxLayout(telephones);
    auto *aide = new QLabel(QStringLiteral("Branchez les trois téléphones (ou modems) avec leur SIM de revendeur, puis "
                                           "« Rechercher ». Chaque port est essayé: répond-il, et de quel opérateur "
                                           "est sa SIM?"),
                            telephones);
    aide->setWordWrap(true);
    lt->addWidget(aide);
    Table = new Table_Telephones(telephones);
    lt->addWidget(Table, 1);
    auto *choix = new QHBoxLayout;
    // One combo per operator is kept in Choix_Port, indexed by operator, so every later loop
    // reaches the combos through Tous_Les_Operateurs.
    for (Operateur op : Tous_Les_Operateurs) {
        choix->addWidget(new QLabel(Nom_Operateur(op) + QLatin1Char(':'), telephones));
        auto *b = new QComboBox(telephones);
        b->setObjectName(Nom_Operateur(op) + QStringLiteral("_Port_ComboBox"));
        b->setMinimumWidth(150);
        // activated fires only on a user choice, not on setCurrentIndex, so programmatic selection
        // in affecter_par_sim has to call choix_change itself.
        connect(b, &QComboBox::activated, this, [this] { choix_change(); });
        Choix_Port[op] = b;
        choix->addWidget(b, 1);
    }
    lt->addLayout(choix);
    auto *boutons_tel = new QHBoxLayout;
    Chercher_Button = new QPushButton(QStringLiteral("Rechercher"), telephones);
    Chercher_Button->setObjectName(QStringLiteral("Chercher_Button"));
    Affecter_Button = new QPushButton(QStringLiteral("Affecter selon les SIM"), telephones);
    Affecter_Button->setObjectName(QStringLiteral("Affecter_Button"));
    boutons_tel->addWidget(Chercher_Button);
    boutons_tel->addWidget(Affecter_Button);
    boutons_tel->addStretch();
    lt->addLayout(boutons_tel);
    Resume_Label = new QLabel(telephones);
    Resume_Label->setObjectName(QStringLiteral("Resume_Label"));
    Resume_Label->setWordWrap(true);
    lt->addWidget(Resume_Label);
    l->addWidget(telephones, 1);

    auto *boutique = new QGroupBox(QStringLiteral("2. La boutique (en-tête des impressions)"), this);
    auto *lb = new QFormLayout(boutique);
    Raison_Sociale_Edit = new QLineEdit(boutique);
    Raison_Sociale_Edit->setObjectName(QStringLiteral("Raison_Sociale_Edit"));
    Raison_Sociale_Edit->setMaxLength(100);
    Adresse_Edit = new QLineEdit(boutique);
    Adresse_Edit->setObjectName(QStringLiteral("Adresse_Edit"));
    Adresse_Edit->setMaxLength(100);
    lb->addRow(QStringLiteral("Nom de la boutique"), Raison_Sociale_Edit);
    lb->addRow(QStringLiteral("Adresse"), Adresse_Edit);
    l->addWidget(boutique);

    auto *sauvegarde = new QGroupBox(QStringLiteral("3. Copie des sauvegardes (facultatif)"), this);
    auto *ls = new QHBoxLayout(sauvegarde);
    Second_Dossier_Edit = new QLineEdit(sauvegarde);
    Second_Dossier_Edit->setObjectName(QStringLiteral("Second_Dossier_Edit"));
    Second_Dossier_Edit->setPlaceholderText(QStringLiteral("Un dossier sur une clé USB ou un autre disque"));
    Choisir_Dossier_Button = new QPushButton(QStringLiteral("Choisir…"), sauvegarde);
    ls->addWidget(Second_Dossier_Edit, 1);
    ls->addWidget(Choisir_Dossier_Button);
    l->addWidget(sauvegarde);

    auto *fin = new QHBoxLayout;
    fin->addStretch();
    Plus_Tard_Button = new QPushButton(QStringLiteral("Plus tard"), this);
    Plus_Tard_Button->setObjectName(QStringLiteral("Plus_Tard_Button"));
    Terminer_Button = new QPushButton(QStringLiteral("Terminer"), this);
    Terminer_Button->setObjectName(QStringLiteral("Terminer_Button"));
    Terminer_Button->setDefault(true);
    fin->addWidget(Plus_Tard_Button);
    fin->addWidget(Terminer_Button);
    l->addLayout(fin);

    connect(Chercher_Button, &QPushButton::clicked, this, &TAssistant_Demarrage_Form::Chercher);
    connect(Affecter_Button, &QPushButton::clicked, this, &TAssistant_Demarrage_Form::affecter_par_sim);
    connect(Choisir_Dossier_Button, &QPushButton::clicked, this, [this] {
        const QString d = QFileDialog::getExistingDirectory(this, QStringLiteral("Dossier de copie des sauvegardes"),
                                                            Second_Dossier_Edit->text());
        if (!d.isEmpty())
            Second_Dossier_Edit->setText(d);
    });
    connect(Plus_Tard_Button, &QPushButton::clicked, this, &QDialog::reject);
    connect(Terminer_Button, &QPushButton::clicked, this, &TAssistant_Demarrage_Form::terminer);

    Informations_Personnelles info;
    // The fields are prefilled only when the particulars could be read. On failure they stay empty
    // and no error is shown.
    if (Lire_Informations(m_db, &info)) {
        Raison_Sociale_Edit->setText(info.Raison_Sociale);
        Adresse_Edit->setText(info.Adresse);
    }
    Second_Dossier_Edit->setText(Lire_Second_Dossier(m_dossier));
}

void TAssistant_Demarrage_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_cherche limits the automatic search to the first show. A zero-delay timer lets the window
    // appear before the blocking probe starts.
    if (!m_cherche) {
        m_cherche = true;
        QTimer::singleShot(0, this, &TAssistant_Demarrage_Form::Chercher);
    }
}

void TAssistant_Demarrage_Form::Chercher()
{
    // Setting the flag here also stops showEvent from searching again when a caller already ran
    // Chercher before showing the dialog.
    m_cherche = true;
    m_telephones = Lister_Telephones(m_dossier, Racine_Ports_Serie(m_dossier));
    // m_liberer gives each port held by the program an Etat that blocks its probe. An empty answer
    // means the port was released and it gets tested.
    if (m_liberer)
        for (Telephone_Trouve &t : m_telephones)
            t.Etat = m_liberer(t.Port.Peripherique);
    // A null cancel text gives no cancel button, and the 300 ms minimum hides the dialog when
    // probing finishes quickly.
    QProgressDialog progres(QStringLiteral("Essai des ports série…"), QString(), 0, int(m_telephones.size()), this);
    progres.setWindowTitle(windowTitle());
    progres.setMinimumDuration(300);
    Tester_Telephones(m_telephones, Delai_Reponse_Telephone, [&](int fait, int) {
        progres.setValue(fait);
        // Events are processed after each port, so the progress dialog repaints during the
        // sequential probes.
        QApplication::processEvents();
    });
    for (Operateur op : Tous_Les_Operateurs) {
        QComboBox *b = Choix_Port[op];
        b->clear();
        // "Aucun" carries 0, the value choisis and Affectation_Par_Sim use for an operator with no
        // port.
        b->addItem(QStringLiteral("Aucun"), 0);
        for (const Telephone_Trouve &t : std::as_const(m_telephones)) {
            QString texte = QStringLiteral("COM") + QString::number(t.Port.Com);
            const QString sim = Texte_Sim(t);
            if (!sim.isEmpty())
                texte += QStringLiteral(" — ") + sim;
            b->addItem(texte, t.Port.Com);
            // Each item's data is its COM number, and its tooltip shows the stable device name.
            b->setItemData(b->count() - 1, t.Port.Peripherique, Qt::ToolTipRole);
        }
    }
    affecter_par_sim();
}

void TAssistant_Demarrage_Form::affecter_par_sim()
{
    // The present INI assignment is passed as the preference, so a port already set and holding
    // the right SIM stays selected.
    const Par_Operateur<int> com = Affectation_Par_Sim(m_telephones, Affectation_Actuelle(m_dossier));
    for (Operateur op : Tous_Les_Operateurs)
        Choix_Port[op]->setCurrentIndex(qMax(0, Choix_Port[op]->findData(com[op])));
    choix_change();
}

Par_Operateur<int> TAssistant_Demarrage_Form::choisis() const
{
    Par_Operateur<int> com;
    for (Operateur op : Tous_Les_Operateurs)
        com[op] = Choix_Port[op]->currentData().toInt();
    return com;
}

void TAssistant_Demarrage_Form::choix_change()
{
    const Par_Operateur<int> com = choisis();
    Table->Afficher(m_telephones, com);
    QStringList lignes;
    for (Operateur op : Tous_Les_Operateurs) {
        if (com[op] == 0) {
            lignes << QStringLiteral("%1: aucun téléphone.").arg(Nom_Operateur(op));
            continue;
        }
        for (const Telephone_Trouve &t : std::as_const(m_telephones)) {
            if (t.Port.Com != com[op])
                continue;
            const Operateur sim = t.Sonde.Reseau.Operateur_Sim;
            // A warning is given only when a SIM was actually read for another operator. An unread
            // SIM gets the plain line with the device name.
            if (t.Teste && t.Sonde.Reseau.Lu() && sim != op)
                lignes << QStringLiteral("%1: attention, COM%2 contient %3: les envois seront refusés.")
                              .arg(Nom_Operateur(op))
                              .arg(com[op])
                              .arg(Texte_Sim(t));
            else
                lignes << QStringLiteral("%1: COM%2 (%3).").arg(Nom_Operateur(op)).arg(com[op]).arg(t.Port.Peripherique);
        }
    }
    // Two telephones with one operator's SIM (its activation telephone, say): the owner chooses.
    for (Operateur op : Tous_Les_Operateurs) {
        QStringList ports;
        for (const Telephone_Trouve &t : std::as_const(m_telephones))
            if (t.Teste && t.Sonde.Reseau.Operateur_Sim == op)
                ports << QStringLiteral("COM") + QString::number(t.Port.Com);
        if (ports.size() > 1)
            lignes << QStringLiteral("Plusieurs ports ont une SIM de %1 (%2): vérifiez lequel sert aux transferts.")
                          .arg(Nom_Operateur(op), ports.join(QStringLiteral(", ")));
    }
    Resume_Label->setText(lignes.join(QLatin1Char('\n')));
}

void TAssistant_Demarrage_Form::terminer()
{
    // Ports are written first. Any failure below leaves the dialog open with the earlier writes
    // already done.
    if (!Enregistrer_Affectation(m_dossier, m_telephones, choisis())) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Les ports n'ont pas pu être écrits dans Structure_Gros.ini!"));
        return;
    }
    QString erreur;
    // The shop is written only if one field has text, so leaving both blank keeps what is stored.
    if (!Raison_Sociale_Edit->text().trimmed().isEmpty() || !Adresse_Edit->text().trimmed().isEmpty()) {
        if (!Enregistrer_Boutique(m_db, Raison_Sociale_Edit->text(), Adresse_Edit->text(), &erreur)) {
            QMessageBox::warning(this, windowTitle(), erreur);
            return;
        }
    }
    // The folder is written only when the trimmed text differs from the stored one. Clearing the
    // field therefore writes an empty path.
    if (Second_Dossier_Edit->text().trimmed() != Lire_Second_Dossier(m_dossier)
        && !Enregistrer_Second_Dossier(m_dossier, Second_Dossier_Edit->text().trimmed())) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Le dossier de copie n'a pas pu être écrit dans Parametre_Gros.ini!"));
        return;
    }
    accept();
}
