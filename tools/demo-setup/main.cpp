// korvane-demo-setup: prepares the demo program folder.
//   korvane-demo-setup ini FILE SECTION KEY VALUE   write one setting, unless already present
//   korvane-demo-setup base DOSSIER USERNAME PASSWORD
//       starts the folder's local database server (left running: the program then simply
//       connects to it) and creates the demo administrator when there is no user yet.

#include "accounts/comptes_clients.h"
#include "commun/ini_file.h"
#include "app/programme.h"
#include "users/utilisateurs.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

int base(const QStringList &args, QTextStream &err)
{
    Programme programme(args.at(2));
    programme.Lire_Parametres_Demarrage();
    if (!programme.Demarrer_Serveur_Local()) {
        err << programme.Erreur_Serveur() << "\n";
        return 1;
    }
    QString erreur;
    if (!programme.Connecter(&erreur)) {
        err << erreur << "\n";
        return 1;
    }
    const int n = Nombre_Utilisateurs(programme.Base(), &erreur);
    if (n < 0) {
        err << erreur << "\n";
        return 1;
    }
    if (n == 0 && Creer_Utilisateur(programme.Base(), QStringLiteral("ADMINISTRATEUR DEMO"), args.at(3),
                                    args.at(4), true, &erreur) < 0) {
        err << erreur << "\n";
        return 1;
    }
    Comptes_Clients clients(programme.Base());
    bool ok = false;
    if (clients.Lire_Clients(&ok, &erreur).isEmpty() && ok) {
        const int id = clients.Creer_Client(QStringLiteral("CLIENT DEMO"), 2000, &erreur);
        if (id <= 0 || !clients.Ajouter_Numero(id, QStringLiteral("0770123456"), &erreur)) {
            err << erreur << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args.at(1) == QLatin1String("ini")) {
        IniFile ini(args.at(2));
        if (!ini.hasKey(args.at(3), args.at(4)))
            ini.writeString(args.at(3), args.at(4), args.at(5));
        return 0;
    }
    if (args.size() == 5 && args.at(1) == QLatin1String("base"))
        return base(args, err);
    err << "usage: korvane-demo-setup ini FILE SECTION KEY VALUE\n"
           "       korvane-demo-setup base DOSSIER USERNAME PASSWORD\n";
    return 2;
}
