#include "app/mise_a_jour_schema.h"

#include "accounts/versements_a_classer.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "journal/actions_operation.h"
#include "journal/changements_journal.h"
#include "storage/mouvement_dette.h"
#include "storage/sql.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Set when a statement of the running step met a lock (the short wait of an upgrade) or lost
// the server: the step then counts as not done and runs again at the next start. Every other
// failure is the expected one of a statement meeting a schema that already has its change (a
// column or index that exists) and stays silent.
bool g_etapeInterrompue = false;

bool interrompt(const QSqlError &e)
{
    static const QStringList codes = {QStringLiteral("1205"), QStringLiteral("1213"), QStringLiteral("1317"),
                                      QStringLiteral("1927")};
    return codes.contains(e.nativeErrorCode()) || Est_Perte_Connexion(e);
}

bool executer(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (interrompt(q.lastError()))
        g_etapeInterrompue = true;
    return false;
}

const QString Section = QStringLiteral("Parametres");
const QString Tables_Utf8 = QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci");

const QString Creation_Supplement =
    QStringLiteral("CREATE TABLE supplement_table (Montant_Du int(11) NOT NULL DEFAULT '0', "
                   "Montant_Au int(11) DEFAULT NULL, Montant int(11) DEFAULT NULL, PRIMARY KEY (Montant_Du))")
    + Tables_Utf8;

const QString Creation_Client =
    QStringLiteral("CREATE TABLE client_table (Client_ID int(11) NOT NULL AUTO_INCREMENT, "
                   "Nom varchar(100) DEFAULT NULL, Credit double DEFAULT 0, DateHeure varchar(25) DEFAULT NULL, "
                   "PRIMARY KEY (Client_ID))")
    + Tables_Utf8;

const QString Creation_Client_Numero =
    QStringLiteral("CREATE TABLE client_numero_table (Client_ID int(11) NOT NULL, "
                   "Numero_Tel varchar(10) NOT NULL DEFAULT '', PRIMARY KEY (Client_ID, Numero_Tel), "
                   "UNIQUE KEY Numero_Tel (Numero_Tel))")
    + Tables_Utf8;

// The default fee row, only into an empty table: an old shop's table has no key, and its own
// rows would otherwise get an overlapping one beside them.
const QString Ligne_Supplement_Defaut =
    QStringLiteral("INSERT INTO supplement_table (Montant_Du, Montant_Au, Montant) SELECT 0, 1000000, 10 FROM DUAL "
                   "WHERE NOT EXISTS (SELECT 1 FROM supplement_table)");

struct Colonne
{
    const char *nom;
    const char *type;
};

// The journal's columns after Transfert_ID, in order, with the type and default each keeps.
const Colonne Colonnes_Journal[] = {
    {"Mode_ID", "int(11)"},
    {"Correspondant_Num", "varchar(15)"},
    {"Nom", "varchar(20) default NULL"},
    {"Montant_Transfert", "double"},
    {"Message_Transfert", "varchar(255)"},
    {"User_ID", "int(11)"},
    {"Status", "int(11)"},
    {"Date", "date"},
    {"Heure", "time"},
    {"Ancien_Credit", "double"},
    {"Supplement", "double"},
    {"Reponse", "int(11)"},
    {"Nouveau_Credit", "double"},
    {"Choix", "varchar(255)"},
    {"Operation_Payee", "Int(1) DEFAULT 0"},
    {"DateHeure", "varchar(25)"},
};

// One "MODIFY COLUMN c type AFTER p" per column, putting the journal's columns back in order.
QStringList reordonner(const QString &table, bool avecOperationPayee)
{
    QStringList r;
    QString precedente = QStringLiteral("Transfert_ID");
    for (const Colonne &c : Colonnes_Journal) {
        const QString nom = QLatin1String(c.nom);
        if (!avecOperationPayee && nom == QLatin1String("Operation_Payee"))
            continue;
        r << QStringLiteral("ALTER TABLE %1 MODIFY COLUMN %2 %3 AFTER %4;")
                 .arg(table, nom, QLatin1String(c.type), precedente);
        precedente = nom;
    }
    return r;
}

QStringList lot_MAJ_2891()
{
    QStringList l = {
        QStringLiteral("alter table transfert_table add (Nouveau_Credit double null);"),
        QStringLiteral("alter table transfert_archive_table add (Nouveau_Credit double null);"),
        QStringLiteral("alter table Transfert_table add (DateHeure varchar(25) NULL);"),
        QStringLiteral("alter table transfert_archive_table add (DateHeure  VarChar (25) null);"),
        QStringLiteral("ALTER TABLE Transfert_table MODIFY Transfert_ID int not null Auto_Increment;"),
        QStringLiteral("update transfert_table set transfert_id=abs(transfert_id);"),
        QStringLiteral("update transfert_archive_table set transfert_id=abs(transfert_id);"),
        QStringLiteral("alter table transfert_table add (Choix  VarChar (255) null);"),
        QStringLiteral("alter table transfert_archive_table add (Choix  VarChar (255) null);"),
    };
    for (const char *x : {"Point_Vente_Djezzy", "Distributeur_Djezzy", "Point_Vente_Mobilis",
                          "Distributeur_Mobilis", "Point_Vente_Ooredoo", "Distributeur_Ooredoo"})
        l << QStringLiteral("Alter Table Informations_Personnelles_Table add (%1 VarChar (255) null);")
                 .arg(QLatin1String(x));
    l << QStringLiteral("CREATE TABLE offre_table (Operateur int(11) NOT NULL DEFAULT '0', "
                        "Reponse varchar(6) NOT NULL DEFAULT '', Offre varchar(255) DEFAULT NULL, "
                        "Cote int(11) DEFAULT NULL, Date date DEFAULT NULL, Nombre int(11) DEFAULT NULL, "
                        "Montant int(11) DEFAULT NULL, Supplement double DEFAULT NULL, Puce_ID int(11) NOT NULL, "
                        "PRIMARY KEY (Operateur, Reponse, Puce_ID))")
               + Tables_Utf8 + QLatin1Char(';')
      << QStringLiteral("Alter table Offre_table add (Supplement double null);")
      << QStringLiteral("Alter Table offre_table add (Puce_ID int NOT NULL); ")
      << QStringLiteral("ALTER TABLE offre_table DROP PRIMARY KEY; ")
      << QStringLiteral("ALTER TABLE offre_table  ADD PRIMARY KEY(Operateur, Reponse, puce_id); ")
      << QStringLiteral("UPDATE offre_table SET Puce_ID=1;")
      << Creation_Supplement + QLatin1Char(';')
      << Ligne_Supplement_Defaut + QLatin1Char(';');
    const char *const particularites[][2] = {
        {"Raison_Sociale", "varchar(100)"}, {"Adresse", "varchar(100)"}, {"RC", "varchar(50)"},
        {"IDentFisc", "varchar(50)"},       {"ART", "varchar(50)"},      {"Wilaya_ID", "int(11)"},
        {"Ville", "varchar(50)"},           {"Tel", "varchar(15)"},      {"Fax", "varchar(15)"},
        {"Email", "varchar(50)"},           {"Postal_Code", "varchar(6)"},
    };
    for (const auto &c : particularites)
        l << QStringLiteral("ALTER TABLE informations_personnelles_table ADD(%1 %2 default NULL);")
                 .arg(QLatin1String(c[0]), QLatin1String(c[1]));
    // A JPEG logo easily passes the 64 KB of a plain blob.
    l << QStringLiteral("ALTER TABLE informations_personnelles_table ADD(logo mediumblob);");
    // The one particulars row, only when the table has none (a positional insert would fail on
    // the widened table, or add a second row).
    l << QStringLiteral("INSERT INTO informations_personnelles_table (Raison_Sociale, Adresse, RC, IDentFisc, ART, "
                        "Wilaya_ID, Ville, Tel, Fax, Email, Postal_Code, logo) "
                        "SELECT '', 'Alger', '', '', '', 16, 'Alger', '', '', '', '16000', NULL FROM DUAL "
                        "WHERE NOT EXISTS (SELECT 1 FROM informations_personnelles_table);");
    return l;
}

QStringList lot_MAJ_2892()
{
    return QStringList{QStringLiteral("Alter table transfert_archive_table add (DateHeure  VarChar (25) null);")}
        + reordonner(QStringLiteral("transfert_table"), false)
        + reordonner(QStringLiteral("transfert_archive_table"), false);
}

QStringList lot_Operation_Payee()
{
    return QStringList{QStringLiteral("Alter table transfert_table add (Operation_Payee  Int (1) Default 0);"),
                       QStringLiteral("Alter table transfert_archive_table add (Operation_Payee  Int (1)  Default 0);"),
                       QStringLiteral("Alter table Client_table add (Credit  Double Default 0);")}
        + reordonner(QStringLiteral("transfert_table"), true)
        + reordonner(QStringLiteral("transfert_archive_table"), true);
}

QStringList lot_TableVersement()
{
    return {QStringLiteral("CREATE TABLE Versement_table (Versement_ID int(11) NOT NULL AUTO_INCREMENT, "
                           "User_ID int(11) DEFAULT NULL, Client_ID int(11) DEFAULT NULL, Date date DEFAULT NULL, "
                           "Montant double DEFAULT NULL, DateHeure varchar(24) DEFAULT NULL, "
                           "Versement_Depanneur tinyint(1) NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (Versement_ID), KEY Client_ID (Client_ID))")
            + Tables_Utf8 + QLatin1Char(';')};
}

QStringList lot_Depanneurs()
{
    return {QStringLiteral("CREATE TABLE depanneur_table (Depanneur_ID int(11) NOT NULL AUTO_INCREMENT, "
                           "Nom varchar(100) DEFAULT NULL, Credit double DEFAULT 0, DateHeure varchar(25) DEFAULT NULL, "
                           "PRIMARY KEY (Depanneur_ID))")
                + Tables_Utf8 + QLatin1Char(';'),
            QStringLiteral("alter table transfert_table add (Depanneur_ID Int null);"),
            QStringLiteral("alter table transfert_archive_table add (Depanneur_ID Int null);")};
}

// Adds the payment kind; when it succeeds the table is an old one whose payments get classified.
const QString Ajout_Genre_Versement =
    QStringLiteral("ALTER TABLE versement_table ADD (Versement_Depanneur tinyint(1) NOT NULL DEFAULT 0);");

// Customers of one name become one customer holding all their numbers and owing the sum of
// their debts; the payments of the rows dropped follow to the row kept, and a dropped id is
// never given to a new customer. The payments are classified first, while every old id still
// names its customer: a sub-reseller's payment sharing a dropped id stays his, and one whose id
// names both a customer and a sub-reseller keeps the merged customer for the person who files it.
// The merged table is built beside the old one, which one RENAME then swaps out: a failure before
// it leaves the old table as it was (the payments already point at rows of the same names, which
// it also holds), the step is not marked, and the next login does it again.
bool fusion_clients(QSqlDatabase db)
{
    if (executer(db, Ajout_Genre_Versement))
        Classer_Versements_Anciens(db);
    Ajouter_Client_A_Classer(db);
    Executer_SQL(db, Creation_Client_Numero);
    QString creation = Creation_Client;
    creation.replace(QStringLiteral("CREATE TABLE client_table "), QStringLiteral("CREATE TABLE client_table_fusion "));
    if (!Executer_SQL(db, QStringLiteral("DROP TABLE IF EXISTS client_table_fusion")) || !Executer_SQL(db, creation)
        || !Executer_SQL(db, QStringLiteral("INSERT INTO client_table_fusion (Client_ID, Nom, Credit) SELECT MIN(Client_ID), Nom, "
                                            "SUM(IFNULL(Credit, 0)) FROM Client_Table GROUP BY Nom")))
        return false;
    // A number already given to another customer (or an empty one) is skipped, not a reason
    // to lose every other number.
    if (!Executer_SQL(db, QStringLiteral("INSERT IGNORE INTO client_numero_table (Client_ID, Numero_Tel) "
                                         "SELECT f.Client_ID, o.Numero_Tel FROM client_table_fusion f "
                                         "JOIN Client_Table o ON f.Nom <=> o.Nom "
                                         "WHERE o.Numero_Tel IS NOT NULL AND o.Numero_Tel<>''"))
        || !Executer_SQL(db, QStringLiteral("UPDATE versement_table v JOIN Client_Table o ON o.Client_ID=v.Client_ID "
                                            "JOIN client_table_fusion f ON f.Nom <=> o.Nom SET v.Client_ID=f.Client_ID "
                                            "WHERE v.Versement_Depanneur=0 AND v.Client_ID<>f.Client_ID"))
        || !Executer_SQL(db, QStringLiteral("UPDATE versement_table v JOIN Client_Table o ON o.Client_ID=v.Client_ID "
                                            "JOIN client_table_fusion f ON f.Nom <=> o.Nom SET v.Client_A_Classer=f.Client_ID "
                                            "WHERE v.Versement_Depanneur=? AND v.Client_A_Classer IS NULL"),
                         {Versement_A_Classer}))
        return false;
    const int suivant = Valeur_SQL(db, QStringLiteral("SELECT IFNULL(MAX(Client_ID), 0)+1 FROM Client_Table")).toInt();
    if (suivant > 1 // a number read from the server, not outside text: DDL takes no bound value
        && !Executer_SQL(db, QStringLiteral("ALTER TABLE client_table_fusion AUTO_INCREMENT=%1").arg(suivant)))
        return false;
    return Executer_SQL(db, QStringLiteral("RENAME TABLE Client_table TO Client_table1, client_table_fusion TO client_table"));
}

QStringList lot_DateHeure_Client()
{
    return {QStringLiteral("Alter table Client_table add (DateHeure VarChar (25) null);")};
}

// What the current schema adds to the historical ones: the payment kind, payments and logos
// that keep their size, the journal's indexes, unique user names.
QStringList lot_Complements()
{
    QStringList l = {
        Ajout_Genre_Versement,
        QStringLiteral("ALTER TABLE versement_table MODIFY Montant double DEFAULT NULL;"),
        QStringLiteral("ALTER TABLE versement_table ADD INDEX Client_ID (Client_ID);"),
        QStringLiteral("ALTER TABLE informations_personnelles_table MODIFY logo mediumblob DEFAULT NULL;"),
        QStringLiteral("ALTER TABLE user_table MODIFY PassWord varchar(255) DEFAULT NULL;"),
        QStringLiteral("ALTER TABLE user_table ADD UNIQUE INDEX UserName (UserName);"),
    };
    for (const char *t : {"transfert_table", "transfert_archive_table"})
        for (const char *c : {"Date", "Correspondant_Num", "Status", "Operation_Payee", "Depanneur_ID"})
            l << QStringLiteral("ALTER TABLE %1 ADD INDEX %2 (%2);").arg(QLatin1String(t), QLatin1String(c));
    return l;
}

// Who runs an operation still under way, and whose debt holds each row's amount. Rows written
// before this step carry no charge record: the statuses that counted in a debt (2, 10, 11) are
// charged to the number's customer and to the row's sub-reseller, as the older program moved
// them. That fill runs only on the statement that adds the columns, so a second station (or a
// lost marker) never charges a row twice.
void suivi_operations(QSqlDatabase db)
{
    for (const char *t : {"transfert_table", "transfert_archive_table"}) {
        const QString table = QLatin1String(t);
        if (!executer(db, QStringLiteral("ALTER TABLE %1 ADD (Poste varchar(80) DEFAULT NULL, "
                                             "Client_Debite int(11) DEFAULT NULL, Depanneur_Debite int(11) DEFAULT NULL);")
                                  .arg(table)))
            continue;
        executer(db, QStringLiteral("UPDATE %1 t SET Client_Debite=(SELECT n.Client_ID FROM client_numero_table n "
                                        "WHERE n.Numero_Tel=t.Correspondant_Num) WHERE t.Status IN (2, 10, 11);")
                             .arg(table));
        executer(db, QStringLiteral("UPDATE %1 SET Depanneur_Debite=Depanneur_ID WHERE Status IN (2, 10, 11) "
                                        "AND Depanneur_ID<>0;")
                             .arg(table));
    }
}

// A customer's or a number's operations over a period, read from the archive by the filter.
QStringList lot_Index_Journal()
{
    QStringList l;
    for (const char *t : {"transfert_table", "transfert_archive_table"})
        l << QStringLiteral("ALTER TABLE %1 ADD INDEX Numero_Date (Correspondant_Num, Date);").arg(QLatin1String(t));
    return l;
}

// Covering indexes of the sales statistics: a period's totals read from the first, a
// customer's purchases from the second, without touching the rows.
QStringList lot_Statistiques()
{
    QStringList l;
    for (const char *t : {"transfert_table", "transfert_archive_table"})
        l << QStringLiteral("ALTER TABLE %1 ADD INDEX Statistiques (Date, Status, Correspondant_Num, "
                            "Montant_Transfert, Supplement);").arg(QLatin1String(t))
          << QStringLiteral("ALTER TABLE %1 ADD INDEX Ventes_Numero (Correspondant_Num, Date, Status, "
                            "Montant_Transfert);").arg(QLatin1String(t));
    return l;
}

// How each outcome was settled: whether the request reached a telephone (such a row is never
// deleted), when it was taken, the balance check of its outcome, who settled it by hand, and
// what replaced or removed it. Rows already in a dialogue or finished by one reached a telephone.
// Also the table of balance readings that the evening check of each telephone compares.
QStringList lot_Reglement()
{
    QStringList l;
    for (const char *t : {"transfert_table", "transfert_archive_table"})
        l << QStringLiteral("ALTER TABLE %1 ADD (Requete_Envoyee tinyint(1) NOT NULL DEFAULT 0, "
                            "Envoi_Le datetime(3) DEFAULT NULL, Verification int(11) NOT NULL DEFAULT 0, "
                            "Ecart double DEFAULT NULL, Regle_Par int(11) DEFAULT NULL, Regle_Le datetime DEFAULT NULL, "
                            "Remplacee_Par int(11) DEFAULT NULL, Supprimee tinyint(1) NOT NULL DEFAULT 0);")
                 .arg(QLatin1String(t))
          << QStringLiteral("UPDATE %1 SET Requete_Envoyee=1 WHERE Status IN (1, 2, 6) AND Requete_Envoyee=0;")
                 .arg(QLatin1String(t));
    l << QStringLiteral("CREATE TABLE IF NOT EXISTS lecture_credit_table (Lecture_ID int(11) NOT NULL AUTO_INCREMENT, "
                        "Operateur int(11) NOT NULL, Lu_Le datetime(3) NOT NULL, Credit double DEFAULT NULL, "
                        "Bonus double DEFAULT NULL, Chiffre double DEFAULT NULL, Poste varchar(80) DEFAULT NULL, "
                        "PRIMARY KEY (Lecture_ID), KEY Operateur_Lu_Le (Operateur, Lu_Le))")
             + Tables_Utf8 + QLatin1Char(';');
    return l;
}

// Every change of a journal row, stamped in order by the server, so that another station
// reads what changed since its last look.
void changements_journal(QSqlDatabase db)
{
    Installer_Changements_Journal(db);
}

// Every change of a debt from now on is a movement; a debt kept from before gets its opening
// movement. Not marked done when the table or its triggers cannot be made: the next login tries
// again (each statement is safe to repeat).
bool mouvements_dette(QSqlDatabase db)
{
    return Installer_Mouvements_Dette(db) && Ouvrir_Mouvements_Dette(db);
}

// ---- Paid marks and debt corrections ----
// The database refuses a paid mark on a row that did not deliver; the debt movements keep the
// reason a person typed (a column and the triggers that fill it). Both are safe to run again,
// and marked done only once they succeeded.
bool garde_payee(QSqlDatabase db)
{
    return Installer_Garde_Payee(db);
}

bool motif_mouvements(QSqlDatabase db)
{
    return Installer_Mouvements_Dette(db) && Ajouter_Client_A_Classer(db);
}

// Evidence kept for a person: the first message of a row beside the one its settlement wrote,
// and the text of a balance figure that could not be read. Each ALTER fails harmlessly once
// its column exists, so the step is safe to run twice.
QStringList lot_Preuves_Reglement()
{
    QStringList l;
    for (const char *t : {"transfert_table", "transfert_archive_table"})
        l << QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS Message_Initial varchar(255) DEFAULT NULL;")
                 .arg(QLatin1String(t));
    l << QStringLiteral("ALTER TABLE lecture_credit_table ADD COLUMN IF NOT EXISTS Texte_Non_Lu varchar(255) DEFAULT NULL;");
    return l;
}

const QString Numero_Table_Memo = QStringLiteral("Numero_Table_Memo");

// Runs a list of statements, each failure but an interruption ignored (the step-era batches).
bool lot(QSqlDatabase db, const QStringList &instructions)
{
    for (const QString &instruction : instructions)
        if (executer(db, instruction) && instruction == Ajout_Genre_Versement)
            Classer_Versements_Anciens(db);
    return true;
}

bool ancienneTableClients(QSqlDatabase db);

bool colonnes_historiques(QSqlDatabase db)
{
    executer(db, QStringLiteral("alter table transfert_table add (Nouveau_Credit double null)"));
    executer(db, QStringLiteral("alter table transfert_archive_table add (Nouveau_Credit double null)"));
    executer(db, QStringLiteral("alter table Offre_table add (Supplement double null)"));
    return true;
}

// What needs the program's own account and so is not in the creation script: the journal's
// change stamps and the debt ledger's triggers, and the opening movement of each debt. Every
// statement is safe to repeat.
bool gardes(QSqlDatabase db)
{
    return Installer_Changements_Journal(db) && mouvements_dette(db);
}

// -------------------------------------------------------------------------------------------
// THE UPGRADE STEPS, in order. The database keeps the number of the last step it ran
// (version_schema); a start of the server station runs every step above it, once, under a
// lock. To add a step: append a line with the next number and a function that returns false
// when it could not finish (a lock or a lost server: executer() notes both); the version
// follows by itself. A new database (sql/creation.sql, version 15) also runs every step above
// 15, so a step must leave a schema that already has its change untouched and say true. Steps
// 1 to 15 are the batches that each station once marked in its Parametre_Gros.ini: their
// markers seed the version of a database made before the version row.
// -------------------------------------------------------------------------------------------
const QVector<Etape_Schema> &etapes()
{
    static const QVector<Etape_Schema> e = {
        {1, QStringLiteral("MAJ_2891_Memo"), [](QSqlDatabase db) { return lot(db, lot_MAJ_2891()); }},
        {2, QStringLiteral("MAJ_2892_Memo"), [](QSqlDatabase db) { return lot(db, lot_MAJ_2892()); }},
        {3, QStringLiteral("MAJ_Operation_Payee_Memo"), [](QSqlDatabase db) { return lot(db, lot_Operation_Payee()); }},
        {4, QStringLiteral("MAJ_TableVersement"), [](QSqlDatabase db) { return lot(db, lot_TableVersement()); }},
        {5, QStringLiteral("Creation_Depanneurs_Table_Memo"), [](QSqlDatabase db) { return lot(db, lot_Depanneurs()); }},
        {6, Numero_Table_Memo, [](QSqlDatabase db) {
             // Only the old customer layout needs it; a merge that did not finish left the old
             // table as it was and runs again at the next start.
             return !ancienneTableClients(db) || fusion_clients(db);
         }},
        {7, QStringLiteral("DateHeure_Client_Memo"), [](QSqlDatabase db) { return lot(db, lot_DateHeure_Client()); }},
        {8, QStringLiteral("MAJ_Complements_Memo"), [](QSqlDatabase db) { return lot(db, lot_Complements()); }},
        {9, QStringLiteral("MAJ_Suivi_Operations_Memo"), [](QSqlDatabase db) { suivi_operations(db); return true; }},
        {10, QStringLiteral("MAJ_Index_Journal_Memo"), [](QSqlDatabase db) { return lot(db, lot_Index_Journal()); }},
        {11, QStringLiteral("MAJ_Statistiques_Memo"), [](QSqlDatabase db) { return lot(db, lot_Statistiques()); }},
        {12, QStringLiteral("MAJ_Changements_Journal_Memo"), [](QSqlDatabase db) { changements_journal(db); return true; }},
        {13, QStringLiteral("MAJ_Reglement_Memo"), [](QSqlDatabase db) { return lot(db, lot_Reglement()); }},
        {14, QStringLiteral("MAJ_Mouvements_Dette_Memo"), &mouvements_dette},
        {15, QStringLiteral("MAJ_285"), &colonnes_historiques},
        {16, QString(), &gardes},
        {17, QStringLiteral("MAJ_Garde_Payee_Memo"), &garde_payee},
        {18, QStringLiteral("MAJ_Motif_Mouvements_Memo"), &motif_mouvements},
        {19, QStringLiteral("MAJ_Preuves_Reglement_Memo"), [](QSqlDatabase db) { return lot(db, lot_Preuves_Reglement()); }},
    };
    return e;
}

// The old customer table held one number per customer next to these columns.
bool ancienneTableClients(QSqlDatabase db)
{
    QSqlQuery q = Executer_Requete(db, QStringLiteral("SELECT column_name as Champs FROM information_schema.columns "
                                                      "WHERE table_name = 'Client_table' AND "
                                                      "table_schema='Korvane_Gros';"));
    QSet<QString> colonnes;
    while (q.next())
        colonnes.insert(q.value(0).toString().toUpper());
    return colonnes.contains(QStringLiteral("RC")) && colonnes.contains(QStringLiteral("ADRESSE"))
        && colonnes.contains(QStringLiteral("IDFISC")) && colonnes.contains(QStringLiteral("NUM_ART"));
}

} // namespace

void Initialiser_Table_Supplement(QSqlDatabase db)
{
    // Asked first: a creation refused because the table exists would log its error at each start.
    if (Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
                                      "AND TABLE_NAME='supplement_table'"))
            .toInt()
        > 0)
        return;
    // Same shape as the creation script's table: with its key, the default row of the first
    // upgrade batch cannot be added a second time. Asked first, so a current database sees no
    // failing statement.
    if (Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                                      "AND table_name='supplement_table'"))
            .toInt()
        != 0)
        return;
    if (executer(db, Creation_Supplement))
        executer(db, Ligne_Supplement_Defaut);
}

bool Verifier_Tables_Login(QSqlDatabase db, QString *erreur)
{
    for (const char *t : {"client_table", "informations_personnelles_table", "transfert_table", "user_table",
                          "wilaya_table", "offre_table"})
        if (!Verifier_Table(db, QLatin1String(t), erreur))
            return false;
    return true;
}

const QVector<Etape_Schema> &Etapes_Schema()
{
    return etapes();
}

bool Executer_Etape_Schema(const Etape_Schema &etape, QSqlDatabase db)
{
    g_etapeInterrompue = false;
    const bool fini = etape.Executer(db);
    const bool interrompue = g_etapeInterrompue;
    g_etapeInterrompue = false;
    return fini && !interrompue;
}

QStringList Marqueurs_Mises_A_Jour()
{
    QStringList r;
    for (const Etape_Schema &e : etapes())
        if (!e.Marqueur.isEmpty() && e.Marqueur != QLatin1String("MAJ_285"))
            r << e.Marqueur;
    return r;
}

bool Lire_MAJ_285(const QString &dossierProgramme)
{
    return IniFile(dossierProgramme, Fichiers_Ini::Parametre_Gros).readBool(Section, QStringLiteral("MAJ_285"), false);
}

void Executer_MAJ_285(QSqlDatabase db, const QString &dossierProgramme, bool majDejaFaite)
{
    if (majDejaFaite)
        return;
    IniFile(dossierProgramme, Fichiers_Ini::Parametre_Gros).writeBool(Section, QStringLiteral("MAJ_285"), true);
    Executer_MAJ_285(db);
}

void Executer_MAJ_285(QSqlDatabase db)
{
    Executer_SQL(db, QStringLiteral("alter table transfert_table add (Nouveau_Credit double null)"));
    Executer_SQL(db, QStringLiteral("alter table transfert_archive_table add (Nouveau_Credit double null)"));
}

void Executer_MAJ_285(QSqlDatabase db, const QString &dossierProgramme)
{
    Executer_MAJ_285(db, dossierProgramme, Lire_MAJ_285(dossierProgramme));
}

void Ajouter_Supplement_Offre(QSqlDatabase db)
{
    Executer_SQL(db, QStringLiteral("alter table Offre_table add (Supplement double null)"));
}

void Marquer_Mises_A_Jour_Faites(const QString &dossierProgramme)
{
    IniFile ini(dossierProgramme, Fichiers_Ini::Parametre_Gros);
    for (const Etape_Schema &e : etapes())
        if (!e.Marqueur.isEmpty())
            ini.writeBool(Section, e.Marqueur, true);
}
