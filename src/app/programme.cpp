#include "app/programme.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "app/comptes_magasin.h"
#include "app/processus.h"
#include "storage/comptes_base.h"
#include "storage/archivage.h"
#include "storage/connexion.h"
#include "storage/horloge_serveur.h"
#include "app/mise_a_jour_schema.h"
#include "app/version_schema.h"
#include "storage/serveur_local.h"
#include "storage/sql.h"

namespace {
const QString P = QStringLiteral("Parametres");
}

Programme::Programme(const QString &dossierProgramme, const QString &nomConnexion)
    : m_dossier(dossierProgramme), m_nomConnexion(nomConnexion)
{
}

namespace {
QString nomProprietaire(const QString &nomConnexion) { return nomConnexion + QStringLiteral("_proprietaire"); }
} // namespace

Programme::~Programme()
{
    for (const QString &nom : {m_nomConnexion, nomProprietaire(m_nomConnexion)})
        if (QSqlDatabase::contains(nom)) {
            QSqlDatabase::database(nom, false).close();
            QSqlDatabase::removeDatabase(nom);
        }
}

QSqlDatabase Programme::Base_Proprietaire(QString *erreur)
{
    if (!m_parametres.Le_Poste_Est_Serveur) {
        if (erreur)
            *erreur = QStringLiteral("Ce poste n'est pas le poste serveur du magasin.");
        return QSqlDatabase();
    }
    const QString nom = nomProprietaire(m_nomConnexion);
    if (QSqlDatabase::contains(nom)) {
        QSqlDatabase db = QSqlDatabase::database(nom, false);
        // Idle for hours, the session may have been dropped by the server.
        if (db.isOpen() && !QSqlQuery(db).exec(QStringLiteral("DO 0")))
            db.close();
    }
    if (!Ouvrir_Connexion_Proprietaire(nom, m_dossier, erreur))
        return QSqlDatabase();
    return QSqlDatabase::database(nom, false);
}

bool Programme::Changer_Mot_De_Passe_Base(QString *erreur)
{
    QSqlDatabase proprietaire = Base_Proprietaire(erreur);
    if (!proprietaire.isValid())
        return false;
    const QString nouveau = Mot_De_Passe_Aleatoire();
    if (!Changer_Mot_De_Passe_Quotidien(proprietaire, m_parametres.Base, nouveau, erreur))
        return false;
    IniFile ini(m_dossier, Fichiers_Ini::Parametre_Gros);
    if (!ini.writeString(QStringLiteral("Base"), QStringLiteral("Password"), nouveau)) {
        // The server already has it: put the old one back rather than lock this station out.
        Changer_Mot_De_Passe_Quotidien(proprietaire, m_parametres.Base, m_parametres.Base.Password, nullptr);
        if (erreur)
            *erreur = QStringLiteral("Le nouveau mot de passe ne peut pas être écrit dans « %1 »: rien n'a changé.")
                          .arg(ini.path());
        return false;
    }
    m_parametres.Base.Password = nouveau;
    // Open sessions keep going; the next ones (reconnection, loaders' clones) use the new one.
    if (QSqlDatabase::contains(m_nomConnexion))
        Base().setPassword(nouveau);
    return true;
}

QSqlDatabase Programme::Base() const
{
    return QSqlDatabase::database(m_nomConnexion, false);
}

void Programme::Lire_Parametres_Demarrage()
{
    ::Lire_Parametres_Demarrage(m_parametres, m_dossier);
}

bool Programme::Demarrer_Serveur_Local(std::function<void(const QString &)> suivi)
{
    if (!m_parametres.Le_Poste_Est_Serveur)
        return true;
    m_serveur = std::make_unique<Serveur_Local>(m_dossier, m_parametres.Base);
    m_serveur->Definir_Suivi(std::move(suivi));
    m_erreurServeur.clear();
    if (!m_serveur->Demarrer(&m_erreurServeur))
        return false;
    // A folder of an older version is moved to the owner and everyday accounts here, at its
    // first start; later starts find nothing to change. A refusal leaves the old accounts
    // working and is kept for the administrator.
    m_erreurComptes.clear();
    QSqlDatabase proprietaire = Base_Proprietaire(&m_erreurComptes);
    if (proprietaire.isValid())
        Mettre_Base_En_Ordre(proprietaire, m_parametres.Base, &m_erreurComptes);
    if (!m_erreurComptes.isEmpty())
        qWarning("Comptes de la base: %s", qPrintable(m_erreurComptes));
    return true;
}

bool Programme::Connecter(QString *erreur)
{
    if (QSqlDatabase::contains(m_nomConnexion) && Base().isOpen())
        return true;
    if (QSqlDatabase::contains(m_nomConnexion))
        QSqlDatabase::removeDatabase(m_nomConnexion);
    QString e;
    if (Ouvrir_Connexion(m_nomConnexion, m_parametres, m_dossier, &e))
        return true;
    // The server that did not start is the cause: the connection's own failure (no socket)
    // would only hide it, and the login translates driver words into a generic message.
    if (erreur)
        *erreur = m_erreurServeur.isEmpty() ? e : m_erreurServeur;
    return false;
}

void Programme::Preparer_Login()
{
    QString ignore;
    if (Connecter(&ignore)) {
        QSqlDatabase proprietaire = Base_Proprietaire();
        Initialiser_Table_Supplement(proprietaire.isValid() ? proprietaire : Base());
    }
    const IniFile ini(m_dossier, Fichiers_Ini::Parametre_Gros);
    m_parametres.Server_Adress = ini.readString(P, QStringLiteral("Server_Adress"), QStringLiteral("0.0.0.0"));
    m_parametres.Le_Poste_Est_Serveur = ini.readBool(P, QStringLiteral("Le_Poste_Est_Serveur"), true);
}

QString Programme::Nom_Utilisateur_Enregistre() const
{
    const IniFile ini(m_dossier, Fichiers_Ini::Structure_Gros);
    QString nom = ini.readString(QStringLiteral("Login"), QStringLiteral("UserName"), QStringLiteral("TEST"));
    return nom.replace(QLatin1String("''"), QLatin1String("'"));
}

Resultat_Login Programme::Valider_Login(const QString &userName, const QString &motDePasse, QString *erreur)
{
    if (!Connecter(erreur))
        return Resultat_Login::Erreur_Base;
    // Before anything reads a table: an older program must not write into a newer schema. The
    // schema is changed by the owner on the server station; a client station only reads the version.
    QSqlDatabase proprietaire = m_parametres.Le_Poste_Est_Serveur ? Base_Proprietaire() : QSqlDatabase();
    if (Accorder_Version_Schema(proprietaire.isValid() ? proprietaire : Base(), m_dossier, m_parametres.Le_Poste_Est_Serveur,
                                erreur)
        != Etat_Version::A_Jour)
        return Resultat_Login::Erreur_Base;
    // Every time stored from now on is the server's.
    Horloge_Serveur::Mesurer(Base());
    if (!Verifier_Tables_Login(Base(), erreur))
        return Resultat_Login::Erreur_Base;
    return Verifier_Login(Base(), userName, motDePasse, &m_session, erreur, m_cout);
}

void Programme::Entrer_Et_Commencer(const QString &userNameTape)
{
    // A change of user in a running session: the schema and the settings stay those of the
    // session (the engine runs on them); only the name proposed at the next login changes.
    if (m_commencee) {
        IniFile(m_dossier, Fichiers_Ini::Structure_Gros)
            .writeString(QStringLiteral("Login"), QStringLiteral("UserName"), Quoter_SQL(userNameTape));
        return;
    }
    m_commencee = true;
    IniFile structure(m_dossier, Fichiers_Ini::Structure_Gros);
    structure.writeString(QStringLiteral("Login"), QStringLiteral("UserName"), Quoter_SQL(userNameTape));
    m_parametres.En_Developpement = structure.readInt(P, QStringLiteral("Reponse_Requette"), 1) == 2;

    // The tables and triggers an upgrade made get their owner and rights.
    if (QSqlDatabase proprietaire = Base_Proprietaire(); proprietaire.isValid()) {
        m_erreurComptes.clear();
        Mettre_Base_En_Ordre(proprietaire, m_parametres.Base, &m_erreurComptes);
    }

    Charger_Les_Parametres_Fichier_Ini(m_parametres, m_dossier);
}

QString Programme::Version_Serveur()
{
    if (!QSqlDatabase::contains(m_nomConnexion) || !Base().isOpen())
        return QString();
    return Valeur_SQL(Base(), QStringLiteral("SELECT VERSION()")).toString().section(QLatin1Char('-'), 0, 0);
}

bool Programme::Base_Sans_Utilisateur(QString *erreur)
{
    if (!Connecter(erreur))
        return false;
    return Nombre_Utilisateurs(Base(), erreur) == 0;
}

void Programme::Archiver()
{
    if (QSqlDatabase::contains(m_nomConnexion) && Base().isOpen())
        Archiver_Operations(Base());
}

QString Programme::Arreter_Serveur_Local()
{
    if (!m_serveur)
        return QString();
    if (m_parametres.En_Developpement)
        return QString();
    for (const QString &programme : {QStringLiteral("Quillmar.exe"), QStringLiteral("Korvane.exe")})
        if (Processus_Existe(programme))
            return QStringLiteral("Le serveur de la base de données reste en marche: le programme %1 l'utilise "
                                  "encore sur ce poste.")
                .arg(programme);
    QStringList adresses;
    // Without a connection nothing is known: a running server then stays.
    // The owner sees every session (the everyday account only its own).
    QSqlDatabase proprietaire = Base_Proprietaire();
    const int autres = proprietaire.isValid() ? Autres_Stations_Connectees(proprietaire, &adresses)
        : Connecter(nullptr)                   ? Autres_Stations_Connectees(Base(), &adresses)
                                               : (m_serveur->En_Marche() ? -1 : 0);
    if (autres != 0) {
        QString qui;
        if (autres < 0)
            qui = QStringLiteral("la liste de ses connexions n'a pas pu être lue, un autre poste y est peut-être "
                                 "connecté");
        else if (adresses.isEmpty())
            qui = autres == 1 ? QStringLiteral("un autre poste y est connecté")
                              : QStringLiteral("%1 connexions d'autres postes y sont ouvertes").arg(autres);
        else
            qui = adresses.size() == 1
                ? QStringLiteral("un autre poste y est connecté (%1)").arg(adresses.first())
                : QStringLiteral("d'autres postes y sont connectés (%1)").arg(adresses.join(QStringLiteral(", ")));
        return QStringLiteral("Le serveur de la base de données de ce poste reste en marche: %1. Pour l'arrêter, "
                              "fermez Korvane Gros sur les autres postes, puis ouvrez-le et quittez-le sur ce "
                              "poste. D'ici là, ne copiez pas le dossier des données: la base est en service.")
            .arg(qui);
    }
    for (const QString &nom : {m_nomConnexion, nomProprietaire(m_nomConnexion)})
        if (QSqlDatabase::contains(nom))
            QSqlDatabase::database(nom, false).close();
    if (!m_serveur->Arreter())
        return QStringLiteral("Le serveur de la base de données ne s'est pas arrêté à temps: attendez un moment "
                              "avant de copier le dossier des données.");
    m_serveur.reset();
    return QString();
}
