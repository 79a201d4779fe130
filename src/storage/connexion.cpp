#include "storage/connexion.h"

#include "storage/serveur_local.h"
#include "storage/sql.h"

#include <QFileInfo>
#include <QSqlError>

namespace {

bool estCePoste(const QString &adresse)
{
    const QString a = adresse.trimmed();
    return a.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool Ouvrir_Connexion(const QString &nomConnexion, const Parametres_Globaux &p,
                      const QString &dossierProgramme, QString *erreur)
{
    QString e;
    if (!erreur)
        erreur = &e;
    QSqlDatabase db = QSqlDatabase::contains(nomConnexion)
        ? QSqlDatabase::database(nomConnexion, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nomConnexion);
    if (!db.isValid()) {
        *erreur = QStringLiteral("Le pilote MySQL de Qt (QMYSQL) n'est pas installé!");
        return false;
    }
    if (db.isOpen())
        db.close();

    QStringList options{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10")};
    QString serveur;
    bool parSocket = false;
    const QString socket = Serveur_Local::Chemin_Socket(dossierProgramme);
    if (p.Le_Poste_Est_Serveur || estCePoste(p.Server_Adress)) {
        if (p.Le_Poste_Est_Serveur || QFileInfo::exists(socket)) {
            // Our own server, by its socket: never some other server listening on the port.
            db.setHostName(QStringLiteral("localhost"));
            options << QStringLiteral("UNIX_SOCKET=") + socket;
            serveur = QStringLiteral("ce poste");
            parSocket = true;
        } else {
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(p.Base.Port);
            serveur = QStringLiteral("127.0.0.1:%1").arg(p.Base.Port);
        }
    } else {
        db.setHostName(p.Server_Adress.trimmed());
        db.setPort(p.Base.Port);
        serveur = QStringLiteral("%1:%2").arg(p.Server_Adress.trimmed()).arg(p.Base.Port);
    }
    // A station of the shop: TLS, the server's certificate checked against the shop's authority.
    const bool chiffree = !parSocket && !p.Base.Autorite.isEmpty();
    if (chiffree)
        options << QStringLiteral("SSL_CA=") + p.Base.Autorite;
    db.setConnectOptions(options.join(QLatin1Char(';')));
    db.setDatabaseName(QStringLiteral("Korvane_Gros"));
    db.setUserName(p.Base.User);
    db.setPassword(p.Base.Password);

    if (!db.open()) {
        // Something took the connection on the port but did not talk as the database server
        // (held by another program, or a server that never answers): the driver's own words
        // ("lost connection at handshake") would hide the setting to change.
        static const QStringList pasUnServeur = {QStringLiteral("2012"), QStringLiteral("2013"),
                                                 QStringLiteral("2027"), QStringLiteral("1043")};
        const QString code = db.lastError().nativeErrorCode();
        qWarning("Connexion à la base (%s): %s", qPrintable(serveur), qPrintable(db.lastError().text()));
        if (chiffree && Est_Refus_Certificat(db.lastError()))
            *erreur = Message_Certificat_Refuse(serveur);
        else if (!parSocket && !chiffree && Est_Refus_Poste_Ancien(db.lastError()))
            *erreur = Message_Poste_A_Rejoindre(serveur);
        else if (!parSocket && pasUnServeur.contains(code))
            *erreur = Message_Port_Occupe(p.Base.Port, dossierProgramme, db.hostName());
        else
            *erreur = QStringLiteral("Impossible de se connecter au serveur de base de données (%1)!\n%2")
                          .arg(serveur, db.lastError().text());
        return false;
    }
    const QVariant casse = Valeur_SQL(db, QStringLiteral("SELECT @@lower_case_table_names"));
    if (!casse.isValid() || casse.toInt() == 0) {
        db.close();
        *erreur = QStringLiteral("Le serveur de base de données (%1) distingue les majuscules dans les noms "
                                 "de tables (lower_case_table_names=0): Korvane Gros ne peut pas "
                                 "l'utiliser. Le serveur doit être créé avec lower_case_table_names=1!")
                      .arg(serveur);
        return false;
    }
    return true;
}

bool Est_Refus_Certificat(const QSqlError &e)
{
    // The client library's TLS failures (2026): the certificate does not chain to the authority.
    return e.nativeErrorCode() == QLatin1String("2026") || e.text().contains(QLatin1String("SSL"), Qt::CaseInsensitive)
        || e.text().contains(QLatin1String("certificate"), Qt::CaseInsensitive);
}

bool Est_Refus_Poste_Ancien(const QSqlError &e)
{
    // The shared account for every host is gone (1045), or the server takes only TLS over the
    // network (3159 in MariaDB: insecure transport).
    static const QStringList codes = {QStringLiteral("1045"), QStringLiteral("1698"), QStringLiteral("3159"),
                                      QStringLiteral("4036"), QStringLiteral("1227")};
    return codes.contains(e.nativeErrorCode()) || e.text().contains(QLatin1String("insecure transport"), Qt::CaseInsensitive);
}

QString Message_Certificat_Refuse(const QString &serveur)
{
    return QStringLiteral("Le serveur %1 n'a pas présenté le certificat du magasin inscrit dans le fichier de poste: "
                          "ce n'est pas le poste serveur de ce magasin, ou ses certificats ont été refaits. La "
                          "connexion est refusée, rien n'a été envoyé. Sur le poste serveur, ouvrez Paramètres, "
                          "« Postes du magasin », « Ajouter un poste », puis ici « Rejoindre un magasin » avec le "
                          "nouveau fichier de poste.")
        .arg(serveur);
}

QString Message_Poste_A_Rejoindre(const QString &serveur)
{
    return QStringLiteral("Le serveur %1 n'accepte plus ce poste sous son ancienne forme (mot de passe commun, "
                          "connexion non chiffrée). Sur le poste serveur, ouvrez Paramètres, « Postes du magasin », "
                          "« Ajouter un poste » et copiez le fichier de poste sur ce poste (clé USB); puis ici, "
                          "choisissez « Rejoindre un magasin » et ouvrez ce fichier.")
        .arg(serveur);
}

int Autres_Stations_Connectees(QSqlDatabase db, QStringList *adresses)
{
    // Sessions through the server's unix socket ("localhost") come from this computer: the
    // program's own (its main connection, the journal loader, the statistics...), whatever
    // part of it opened them. Every other connection is another station. The server lists
    // only the sessions of the asking account unless it holds the PROCESS privilege (folders
    // made before it was granted): the number of open connections counts everyone, so the
    // others are that number minus the socket sessions listed.
    bool ok = false;
    QSqlQuery q = Executer_Requete(
        db,
        QStringLiteral("SELECT (SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                       "WHERE VARIABLE_NAME='THREADS_CONNECTED'), "
                       "(SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE HOST='localhost')"),
        {}, nullptr, &ok);
    if (!ok || !q.next())
        return -1; // unknown: keep the server running
    const int autres = q.value(0).toInt() - q.value(1).toInt();
    if (autres <= 0)
        return 0;
    if (adresses) {
        // Their addresses, when the server shows them (the server names them by address:
        // name resolution is off).
        QSqlQuery h = Executer_Requete(
            db,
            QStringLiteral("SELECT HOST FROM information_schema.PROCESSLIST WHERE COALESCE(HOST,'') NOT IN "
                           "('localhost','') AND USER NOT IN ('system user','event_scheduler')"),
            {}, nullptr, &ok);
        while (ok && h.next()) {
            QString adresse = h.value(0).toString();
            if (adresse.contains(QLatin1Char(':')))
                adresse.truncate(adresse.lastIndexOf(QLatin1Char(':'))); // the client's port
            if (!adresses->contains(adresse))
                adresses->append(adresse);
        }
    }
    return autres;
}
