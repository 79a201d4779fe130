#include "app/programme.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "app/processus.h"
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

Programme::~Programme()
{
    if (QSqlDatabase::contains(m_nomConnexion)) {
        QSqlDatabase::database(m_nomConnexion, false).close();
        QSqlDatabase::removeDatabase(m_nomConnexion);
    }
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
    return m_serveur->Demarrer(&m_erreurServeur);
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
    if (Connecter(&ignore))
        Initialiser_Table_Supplement(Base());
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
    // Before anything reads a table: an older program must not write into a newer schema.
    if (Accorder_Version_Schema(Base(), m_dossier, m_parametres.Le_Poste_Est_Serveur, erreur) != Etat_Version::A_Jour)
        return Resultat_Login::Erreur_Base;
    // Every time stored from now on is the server's.
    Horloge_Serveur::Mesurer(Base());
    if (!Verifier_Tables_Login(Base(), erreur))
        return Resultat_Login::Erreur_Base;
    return Verifier_Login(Base(), userName, motDePasse, &m_session, erreur, m_cout);
}

void Programme::Entrer_Et_Commencer(const QString &userNameTape)
{
    IniFile structure(m_dossier, Fichiers_Ini::Structure_Gros);
    structure.writeString(QStringLiteral("Login"), QStringLiteral("UserName"), Quoter_SQL(userNameTape));
    m_parametres.En_Developpement = structure.readInt(P, QStringLiteral("Reponse_Requette"), 1) == 2;

    Charger_Les_Parametres_Fichier_Ini(m_parametres, m_dossier);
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
    const int autres = Connecter(nullptr) ? Autres_Stations_Connectees(Base(), &adresses)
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
    if (QSqlDatabase::contains(m_nomConnexion))
        Base().close();
    if (!m_serveur->Arreter())
        return QStringLiteral("Le serveur de la base de données ne s'est pas arrêté à temps: attendez un moment "
                              "avant de copier le dossier des données.");
    m_serveur.reset();
    return QString();
}
