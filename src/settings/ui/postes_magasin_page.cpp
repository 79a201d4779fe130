/*
 * Builds the settings page where a station manages the shop's network of stations, in three boxes:
 * the network the server listens on, the registered stations, and joining another shop. Actualiser
 * rebuilds the whole view from m_parametres and the database. Every handler that touches the
 * database first gets the owner connection through proprietaire(), and most of them call
 * Actualiser again after a change. File paths come from m_enregistrer and m_ouvrir, which default
 * to file dialogs. Until Definir_Services is called, proprietaire() returns an invalid connection
 * without a message, so the database actions silently do nothing.
 */
#include "settings/ui/postes_magasin_page.h"

#include "settings/postes_magasin.h"
#include "storage/comptes_base.h"
#include "storage/fichier_poste.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

Postes_Magasin_Page::Postes_Magasin_Page(const QString &dossierProgramme, const Parametres_Globaux &parametres,
                                         QWidget *parent)
    : QWidget(parent), m_dossier(dossierProgramme), m_parametres(parametres)
{
    // The object names give the page and its widgets fixed names that findChild can look up.
    setObjectName(QStringLiteral("Postes_Magasin_TabSheet"));
    auto *l = new QVBoxLayout(this);

    auto *reseau = new QGroupBox(QStringLiteral("Réseau du magasin (poste serveur)"), this);
    auto *lr = new QVBoxLayout(reseau);
    Etat_Label = new QLabel(reseau);
    Etat_Label->setObjectName(QStringLiteral("Etat_Label"));
    Etat_Label->setWordWrap(true);
    lr->addWidget(Etat_Label);
    auto *ligne = new QHBoxLayout;
    Interface_ComboBox = new QComboBox(reseau);
    Interface_ComboBox->setObjectName(QStringLiteral("Interface_ComboBox"));
    Ecouter_Button = new QPushButton(QStringLiteral("Écouter sur ce réseau"), reseau);
    Ecouter_Button->setObjectName(QStringLiteral("Ecouter_Button"));
    ligne->addWidget(new QLabel(QStringLiteral("Interface:"), reseau));
    ligne->addWidget(Interface_ComboBox, 1);
    ligne->addWidget(Ecouter_Button);
    lr->addLayout(ligne);
    l->addWidget(reseau);

    auto *postes = new QGroupBox(QStringLiteral("Postes du magasin"), this);
    auto *lp = new QVBoxLayout(postes);
    // The table starts with no rows and three columns (account, admitted network, live addresses);
    // only Actualiser adds rows.
    Postes_Table = new QTableWidget(0, 3, postes);
    Postes_Table->setObjectName(QStringLiteral("Postes_Table"));
    Postes_Table->setHorizontalHeaderLabels({QStringLiteral("Poste (compte)"), QStringLiteral("Réseau admis"),
                                             QStringLiteral("Connecté maintenant")});
    Postes_Table->horizontalHeader()->setStretchLastSection(true);
    Postes_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Single row selection with no editing means Retirer_Poste_ButtonClick always reads one
    // account, from column 0 of the current row.
    Postes_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Postes_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lp->addWidget(Postes_Table);
    auto *boutons = new QHBoxLayout;
    Ajouter_Poste_Button = new QPushButton(QStringLiteral("Ajouter un poste…"), postes);
    Ajouter_Poste_Button->setObjectName(QStringLiteral("Ajouter_Poste_Button"));
    Retirer_Poste_Button = new QPushButton(QStringLiteral("Retirer le poste"), postes);
    Retirer_Poste_Button->setObjectName(QStringLiteral("Retirer_Poste_Button"));
    Actualiser_Button = new QPushButton(QStringLiteral("Actualiser"), postes);
    Mot_De_Passe_Button = new QPushButton(QStringLiteral("Nouveau mot de passe de la base"), postes);
    Mot_De_Passe_Button->setObjectName(QStringLiteral("Mot_De_Passe_Button"));
    // The four buttons are laid out left to right in this order under the table.
    for (QPushButton *b : {Ajouter_Poste_Button, Retirer_Poste_Button, Actualiser_Button, Mot_De_Passe_Button})
        boutons->addWidget(b);
    lp->addLayout(boutons);
    l->addWidget(postes);

    auto *rejoindre = new QGroupBox(QStringLiteral("Ce poste dans un autre magasin"), this);
    auto *lj = new QHBoxLayout(rejoindre);
    auto *aide = new QLabel(QStringLiteral("Un poste qui n'est pas le serveur se connecte avec le fichier de poste "
                                           "fait sur le poste serveur (« Ajouter un poste »)."),
                            rejoindre);
    aide->setWordWrap(true);
    Rejoindre_Button = new QPushButton(QStringLiteral("Rejoindre un magasin…"), rejoindre);
    Rejoindre_Button->setObjectName(QStringLiteral("Rejoindre_Button"));
    lj->addWidget(aide, 1);
    lj->addWidget(Rejoindre_Button);
    l->addWidget(rejoindre);
    l->addStretch();

    connect(Ecouter_Button, &QPushButton::clicked, this, &Postes_Magasin_Page::Ecouter_ButtonClick);
    connect(Ajouter_Poste_Button, &QPushButton::clicked, this, &Postes_Magasin_Page::Ajouter_Poste_ButtonClick);
    connect(Retirer_Poste_Button, &QPushButton::clicked, this, &Postes_Magasin_Page::Retirer_Poste_ButtonClick);
    // The Actualiser button reloads directly, with no handler of its own.
    connect(Actualiser_Button, &QPushButton::clicked, this, &Postes_Magasin_Page::Actualiser);
    connect(Mot_De_Passe_Button, &QPushButton::clicked, this, &Postes_Magasin_Page::Mot_De_Passe_ButtonClick);
    connect(Rejoindre_Button, &QPushButton::clicked, this, &Postes_Magasin_Page::Rejoindre_ButtonClick);

    // The default save chooser proposes "Nouveau poste." plus Extension_Fichier_Poste in the
    // user's documents folder, filtered on that extension, and returns an empty path on cancel.
    m_enregistrer = [this] {
        const QString dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileDialog::getSaveFileName(this, QStringLiteral("Fichier du nouveau poste"),
                                            QDir(dossier).filePath(QStringLiteral("Nouveau poste.") + Extension_Fichier_Poste),
                                            QStringLiteral("Fichier de poste (*.%1)").arg(Extension_Fichier_Poste));
    };
    // An empty start folder leaves the open dialog at its default place, and cancel returns an
    // empty path.
    m_ouvrir = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Fichier de poste du magasin"), QString(),
                                            QStringLiteral("Fichier de poste (*.%1)").arg(Extension_Fichier_Poste));
    };
}

void Postes_Magasin_Page::Definir_Choix_Fichiers(std::function<QString()> enregistrer, std::function<QString()> ouvrir)
{
    // An empty function is accepted: the handlers then treat the choice as cancelled, because they
    // test the function before calling it.
    m_enregistrer = std::move(enregistrer);
    m_ouvrir = std::move(ouvrir);
}

QSqlDatabase Postes_Magasin_Page::proprietaire()
{
    QString erreur;
    // The service receives a pointer to erreur so it can explain a failure. With no service set, a
    // default QSqlDatabase is returned, which is invalid.
    QSqlDatabase db = m_services.Proprietaire ? m_services.Proprietaire(&erreur) : QSqlDatabase();
    // A message appears only when the connection is invalid and the service gave a reason, so an
    // empty reason fails quietly and callers just return.
    if (!db.isValid() && !erreur.isEmpty())
        message(erreur, true);
    return db;
}

void Postes_Magasin_Page::message(const QString &texte, bool erreur)
{
    // Errors use a warning box and everything else an information box, both with the page's title.
    if (erreur)
        QMessageBox::warning(this, QStringLiteral("Postes du magasin"), texte);
    else
        QMessageBox::information(this, QStringLiteral("Postes du magasin"), texte);
}

void Postes_Magasin_Page::Actualiser()
{
    const bool serveur = m_parametres.Le_Poste_Est_Serveur;
    // The server-only widgets follow Le_Poste_Est_Serveur. Rejoindre_Button is left out of the
    // list, so it stays usable on every station.
    for (QWidget *w : std::initializer_list<QWidget *>{Interface_ComboBox, Ecouter_Button, Ajouter_Poste_Button,
                                                      Postes_Table, Retirer_Poste_Button, Actualiser_Button,
                                                      Mot_De_Passe_Button})
        w->setEnabled(serveur);
    // Clearing first keeps repeated refreshes from piling up duplicate interfaces.
    Interface_ComboBox->clear();
    // An empty address is treated below as a server that accepts only this station.
    const QString ecoute = Adresse_Reseau_Magasin(m_dossier);
    for (const Interface_Reseau &i : Interfaces_Reseau(true)) {
        // Each item stores name, address and prefix as a three-element list, in the order
        // Ecouter_ButtonClick reads them back. The interface whose address is the current
        // listening address becomes selected; otherwise the first one added stays current.
        Interface_ComboBox->addItem(i.Texte(), QVariantList{i.Nom, i.Adresse, i.Prefixe});
        if (i.Adresse == ecoute)
            Interface_ComboBox->setCurrentIndex(Interface_ComboBox->count() - 1);
    }
    // There are three states: a client station names its server and port, a server with no
    // listening address says only it is admitted, and otherwise the address and port are shown.
    if (!serveur)
        Etat_Label->setText(QStringLiteral("Ce poste se connecte au serveur %1 (port %2).")
                                .arg(m_parametres.Server_Adress)
                                .arg(m_parametres.Base.Port));
    else if (ecoute.isEmpty())
        Etat_Label->setText(QStringLiteral("Le serveur de ce poste n'accepte que ce poste. Pour ajouter des postes, "
                                           "choisissez le réseau du magasin puis « Écouter sur ce réseau »."));
    else
        Etat_Label->setText(QStringLiteral("Le serveur écoute sur %1, port %2; les échanges avec les postes sont "
                                           "chiffrés (certificat du magasin).")
                                .arg(ecoute)
                                .arg(m_parametres.Base.Port));

    // The table is emptied before the server test, so a client station shows an empty list.
    Postes_Table->setRowCount(0);
    if (!serveur)
        return;
    // Without a usable owner connection the table stays empty, after any error message from
    // proprietaire().
    QSqlDatabase db = proprietaire();
    if (!db.isValid())
        return;
    // Registered accounts give the rows. Open sessions are read once and matched to them by
    // account name.
    const QList<Acces_Poste> enregistres = Postes_Enregistres(db);
    const QList<Session_Poste> connectes = Postes_Connectes(db);
    for (const Acces_Poste &a : enregistres) {
        QStringList adresses;
        for (const Session_Poste &s : connectes)
            if (s.Compte == a.Compte && !adresses.contains(s.Adresse))
                adresses << s.Adresse;
        const int r = Postes_Table->rowCount();
        Postes_Table->insertRow(r);
        Postes_Table->setItem(r, 0, new QTableWidgetItem(a.Compte));
        Postes_Table->setItem(r, 1, new QTableWidgetItem(a.Hote));
        Postes_Table->setItem(r, 2, new QTableWidgetItem(adresses.isEmpty() ? QStringLiteral("non")
                                                                             : adresses.join(QStringLiteral(", "))));
    }
    // Sessions of other accounts over the network (an older station, the account of this station).
    for (const Session_Poste &s : connectes) {
        // Accounts starting with Prefixe_Compte_Poste are skipped here. Every other session gets
        // its own row with an empty network column, so an account with two sessions appears twice.
        if (s.Compte.startsWith(Prefixe_Compte_Poste))
            continue;
        const int r = Postes_Table->rowCount();
        Postes_Table->insertRow(r);
        Postes_Table->setItem(r, 0, new QTableWidgetItem(s.Compte));
        Postes_Table->setItem(r, 1, new QTableWidgetItem(QString()));
        Postes_Table->setItem(r, 2, new QTableWidgetItem(s.Adresse));
    }
}

void Postes_Magasin_Page::Ecouter_ButtonClick()
{
    const QVariantList v = Interface_ComboBox->currentData().toList();
    // An empty combo has no current data, so the list is empty and the size check catches it.
    if (v.size() != 3) {
        message(QStringLiteral("Aucune interface réseau n'est active sur ce poste."), true);
        return;
    }
    // The interface is rebuilt from the three values stored by Actualiser, in the same order:
    // name, address, prefix.
    const Interface_Reseau i{v.at(0).toString(), v.at(1).toString(), v.at(2).toInt()};
    QString erreur;
    // Ecouter_Sur_Reseau records the choice in the program folder. As the message says, it only
    // takes effect at the next start.
    if (!Ecouter_Sur_Reseau(m_dossier, i, &erreur)) {
        message(erreur, true);
        return;
    }
    message(QStringLiteral("Le serveur écoutera sur %1 (réseau %2), avec des échanges chiffrés, à partir du prochain "
                           "démarrage: quittez Korvane Gros sur ce poste et relancez-le, puis ajoutez les postes.")
                .arg(i.Adresse, i.Texte()));
    // Refreshing selects the chosen interface and shows the new listening address in the state
    // label.
    Actualiser();
}

void Postes_Magasin_Page::Ajouter_Poste_ButtonClick()
{
    // The connection is checked before the save dialog, so no file is asked for when the database
    // cannot be reached.
    QSqlDatabase db = proprietaire();
    if (!db.isValid())
        return;
    QString chemin = m_enregistrer ? m_enregistrer() : QString();
    if (chemin.isEmpty())
        return;
    // A missing extension is appended: "poste" becomes "poste." plus the extension, and
    // "poste.txt" gets the extension added after ".txt".
    if (!chemin.endsWith(QLatin1Char('.') + Extension_Fichier_Poste))
        chemin += QLatin1Char('.') + Extension_Fichier_Poste;
    QString erreur;
    Acces_Poste acces;
    // On success, acces carries the new account and the admitted host, which the message below
    // reports.
    if (!Ajouter_Poste_Magasin(db, m_dossier, chemin, &acces, &erreur)) {
        message(erreur, true);
        return;
    }
    message(QStringLiteral("Le poste « %1 » est créé, admis depuis le réseau %2. Copiez le fichier « %3 » sur le "
                           "nouveau poste (clé USB), puis, sur ce poste, choisissez « Rejoindre un magasin » et "
                           "ouvrez ce fichier. Le fichier contient le mot de passe du poste: effacez-le ensuite de la "
                           "clé.")
                .arg(acces.Compte, acces.Hote, QDir::toNativeSeparators(chemin)));
    // Refreshing shows the new account as a row.
    Actualiser();
}

void Postes_Magasin_Page::Retirer_Poste_ButtonClick()
{
    const int r = Postes_Table->currentRow();
    // currentRow is -1 when nothing is selected, and the item check guards an empty cell. Both
    // cases give an empty account.
    const QString compte = r >= 0 && Postes_Table->item(r, 0) ? Postes_Table->item(r, 0)->text() : QString();
    if (compte.isEmpty()) {
        message(QStringLiteral("Choisissez d'abord le poste à retirer dans la liste."), true);
        return;
    }
    // Anything but Yes, including closing the box, cancels.
    if (QMessageBox::question(this, QStringLiteral("Postes du magasin"),
                              QStringLiteral("Voulez vous vraiment retirer le poste « %1 » ? Il ne pourra plus se "
                                             "connecter au magasin.")
                                  .arg(compte))
        != QMessageBox::Yes)
        return;
    // The connection is only fetched after confirmation, so a refusal never opens one.
    QSqlDatabase db = proprietaire();
    if (!db.isValid())
        return;
    QString erreur;
    if (!Retirer_Poste(db, compte, &erreur))
        message(erreur, true);
    // The list is reloaded even when removal failed, so it reflects the database either way.
    Actualiser();
}

void Postes_Magasin_Page::Mot_De_Passe_ButtonClick()
{
    if (QMessageBox::question(this, QStringLiteral("Postes du magasin"),
                              QStringLiteral("Voulez vous vraiment donner un nouveau mot de passe au compte de la base "
                                             "de ce poste ? Il est tiré au hasard et enregistré dans les réglages; les "
                                             "autres postes gardent leur propre accès."))
        != QMessageBox::Yes)
        return;
    QString erreur;
    // An unset service and a failure without a reason both give the generic message. Otherwise the
    // service's own error text is shown.
    if (!m_services.Changer_Mot_De_Passe || !m_services.Changer_Mot_De_Passe(&erreur))
        message(erreur.isEmpty() ? QStringLiteral("Le mot de passe n'a pas pu être changé.") : erreur, true);
    else
        message(QStringLiteral("Le compte de la base de ce poste a un nouveau mot de passe."));
}

void Postes_Magasin_Page::Rejoindre_ButtonClick()
{
    // Only a server station is asked to confirm. A client station goes straight to choosing the
    // file.
    if (m_parametres.Le_Poste_Est_Serveur
        && QMessageBox::question(this, QStringLiteral("Postes du magasin"),
                                 QStringLiteral("Voulez vous vraiment que ce poste rejoigne un autre magasin ? Il "
                                                "travaillera avec la base du poste serveur de ce magasin; la base de ce "
                                                "poste reste dans son dossier mais ne sera plus utilisée."))
            != QMessageBox::Yes)
        return;
    const QString chemin = m_ouvrir ? m_ouvrir() : QString();
    if (chemin.isEmpty())
        return;
    QString erreur;
    // Rejoindre_Magasin reads the chosen station file and records the shop in the program folder.
    if (!Rejoindre_Magasin(m_dossier, chemin, &erreur)) {
        message(erreur, true);
        return;
    }
    // Nothing is refreshed here, because the message tells the user the change applies after a
    // restart.
    message(QStringLiteral("Ce poste a rejoint le magasin. Quittez Korvane Gros et relancez-le pour travailler avec le "
                           "serveur du magasin."));
}
