/*
 * Creates and keeps up to date the TLS files of the local database server by running the openssl
 * command-line tool: a self-signed authority, then a server certificate signed by it that names
 * the loopback address and each given IP. Paths come from Tls_Du_Dossier, and every other function
 * works on those paths. Creer_Certificats reuses whatever is still valid. A small side file
 * records the addresses the current certificate names, so a later call can tell whether it must
 * make a new one. New server files are built in a temporary folder and only then moved into place.
 */
#include "storage/certificats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Used for both the authority and the server certificate, so neither expires before the other
// because of this setting.
const int Jours_Validite = 7300; // twenty years: a shop never renews by hand

// Looks up openssl on the PATH and runs it with the given arguments. Success means it exited
// normally with code 0 within 120 seconds. On any failure, the first 400 characters of its merged
// output go into the message, and the process is killed so it cannot outlive the call.
bool lancerOpenssl(const QStringList &arguments, QString *erreur)
{
    const QString programme = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (programme.isEmpty()) {
        *erreur = QStringLiteral("Le programme openssl est introuvable: installez le paquet openssl pour que les "
                                 "postes du magasin communiquent de façon chiffrée.");
        return false;
    }
    QProcess p;
    // Merging stderr into stdout lets readAll() pick up openssl's error text for the message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programme, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString sortie = QString::fromLocal8Bit(p.readAll()).trimmed().left(400);
        p.kill();
        p.waitForFinished(2000);
        *erreur = QStringLiteral("La création des certificats du serveur a échoué!\n") + sortie;
        return false;
    }
    return true;
}

// Applied to private keys right after they are written: only the owner can read or write them.
void proteger(const QString &fichier)
{
    QFile::setPermissions(fichier, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The addresses the server certificate must name: the loopback ones and each IP given.
QStringList adressesNommees(const QStringList &adresses)
{
    QStringList r = {QStringLiteral("127.0.0.1")};
    for (const QString &a : adresses) {
        const QHostAddress h(a.trimmed());
        if (!h.isNull() && h != QHostAddress::AnyIPv4 && h != QHostAddress::AnyIPv6 && !r.contains(h.toString()))
            r << h.toString();
    }
    return r;
}

// One address per line, as written after the last successful creation. It is only compared
// against, never used to build a certificate.
QString fichierAdresses(const Chemins_Tls &c) { return c.Dossier + QStringLiteral("/server.adresses"); }

} // namespace

// Only builds paths and never touches the disk. Every file lives directly in the absolute
// "mysql/tls" folder.
Chemins_Tls Tls_Du_Dossier(const QString &dossierProgramme)
{
    Chemins_Tls c;
    c.Dossier = QDir(dossierProgramme).absoluteFilePath(QStringLiteral("mysql/tls"));
    c.Autorite = c.Dossier + QStringLiteral("/ca.pem");
    c.Cle_Autorite = c.Dossier + QStringLiteral("/ca-key.pem");
    c.Certificat = c.Dossier + QStringLiteral("/server.pem");
    c.Cle = c.Dossier + QStringLiteral("/server-key.pem");
    return c;
}

// The authority's private key is not checked: a server only needs ca.pem, server.pem and
// server-key.pem to run TLS.
bool Tls_Pret(const QString &dossierProgramme)
{
    const Chemins_Tls c = Tls_Du_Dossier(dossierProgramme);
    return QFileInfo::exists(c.Autorite) && QFileInfo::exists(c.Certificat) && QFileInfo::exists(c.Cle);
}

// An empty array means the file is missing or unreadable.
QByteArray Lire_Autorite(const QString &dossierProgramme)
{
    QFile f(Tls_Du_Dossier(dossierProgramme).Autorite);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Creer_Certificats(const QString &dossierProgramme, const QStringList &adresses, QString *erreur)
{
    // With a null erreur, messages go to a local string, so the code below can always write
    // *erreur.
    QString e;
    if (!erreur)
        erreur = &e;
    const Chemins_Tls c = Tls_Du_Dossier(dossierProgramme);
    if (!QDir().mkpath(c.Dossier)) {
        *erreur = QStringLiteral("Le dossier des certificats « %1 » ne peut pas être créé!").arg(c.Dossier);
        return false;
    }
    // The owner needs execute rights to reach the files inside; nobody else gets any access.
    QFile::setPermissions(c.Dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // If either half of the authority is missing, a new one is made. Deleting the old server
    // certificate makes the check below false, so a certificate signed by the new authority
    // follows in the same call.
    if (!QFileInfo::exists(c.Autorite) || !QFileInfo::exists(c.Cle_Autorite)) {
        QFile::remove(c.Certificat); // signed by an authority that is gone
        if (!lancerOpenssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                            QStringLiteral("rsa:3072"), QStringLiteral("-nodes"), QStringLiteral("-sha256"),
                            QStringLiteral("-keyout"), c.Cle_Autorite, QStringLiteral("-out"), c.Autorite,
                            QStringLiteral("-days"), QString::number(Jours_Validite), QStringLiteral("-subj"),
                            QStringLiteral("/O=Korvane Gros/CN=Autorite du magasin"), QStringLiteral("-addext"),
                            QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                            QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                           erreur))
            return false;
        proteger(c.Cle_Autorite);
    }

    const QStringList noms = adressesNommees(adresses);
    QFile lu(fichierAdresses(c));
    QStringList deja;
    if (lu.open(QIODevice::ReadOnly))
        deja = QString::fromUtf8(lu.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lu.close();
    bool complet = QFileInfo::exists(c.Certificat) && QFileInfo::exists(c.Cle);
    for (const QString &n : noms)
        complet = complet && deja.contains(n);
    if (complet)
        return true;

    // Created inside the tls folder so the later renames stay in one directory. It is deleted with
    // any leftovers when the function returns.
    QTemporaryDir travail(c.Dossier + QStringLiteral("/nouveau-XXXXXX"));
    if (!travail.isValid()) {
        *erreur = QStringLiteral("Le dossier des certificats « %1 » n'est pas modifiable!").arg(c.Dossier);
        return false;
    }
    QStringList alt = {QStringLiteral("DNS:localhost")};
    for (const QString &n : noms)
        alt << QStringLiteral("IP:") + n;
    const QString extensions = travail.filePath(QStringLiteral("ext.cnf"));
    {
        // The inner scope closes the file, flushing it, before openssl reads it as -extfile.
        QFile f(extensions);
        if (!f.open(QIODevice::WriteOnly)) {
            *erreur = QStringLiteral("Le dossier des certificats « %1 » n'est pas modifiable!").arg(c.Dossier);
            return false;
        }
        f.write("basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
                "extendedKeyUsage=serverAuth\nsubjectAltName=");
        f.write(alt.join(QLatin1Char(',')).toLatin1());
        f.write("\n");
    }
    const QString cle = travail.filePath(QStringLiteral("server-key.pem"));
    const QString demande = travail.filePath(QStringLiteral("server.csr"));
    const QString certificat = travail.filePath(QStringLiteral("server.pem"));
    // Two steps: first a fresh key and signing request, then the request signed by the shop
    // authority. The serial is the current time in milliseconds, so successive certificates get
    // different serials.
    if (!lancerOpenssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:3072"),
                        QStringLiteral("-nodes"), QStringLiteral("-keyout"), cle, QStringLiteral("-out"), demande,
                        QStringLiteral("-subj"), QStringLiteral("/O=Korvane Gros/CN=Serveur du magasin")},
                       erreur)
        || !lancerOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-sha256"),
                           QStringLiteral("-in"), demande, QStringLiteral("-CA"), c.Autorite, QStringLiteral("-CAkey"),
                           c.Cle_Autorite, QStringLiteral("-set_serial"),
                           QString::number(QDateTime::currentMSecsSinceEpoch()), QStringLiteral("-out"), certificat,
                           QStringLiteral("-days"), QString::number(Jours_Validite), QStringLiteral("-extfile"),
                           extensions},
                          erreur))
        return false;
    proteger(cle);
    // The key first: a server starting meanwhile never pairs a new certificate with an old key.
    QFile::remove(c.Cle);
    QFile::remove(c.Certificat);
    // If either rename fails, an error is returned. The addresses file is then left unchanged, and
    // the next call sees the set as incomplete.
    if (!QFile::rename(cle, c.Cle) || !QFile::rename(certificat, c.Certificat)) {
        *erreur = QStringLiteral("Les certificats du serveur n'ont pas pu être mis en place dans « %1 »!").arg(c.Dossier);
        return false;
    }
    // Written last, only after both files are in place. A failed write here is ignored; the next
    // call would just make the certificate again.
    QFile ecrit(fichierAdresses(c));
    if (ecrit.open(QIODevice::WriteOnly))
        ecrit.write(noms.join(QLatin1Char('\n')).toUtf8());
    return true;
}
