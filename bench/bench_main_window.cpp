// The main window over a large journal: from login to a painted window, a title click (the
// same rows in the new order), and an engine edit of one row. Offscreen, against a private
// MariaDB server.
//   main_window_100k_ms   login (real password hash), window, engine, 100 000 rows of today shown
//   login_longest_stall_ms  the longest gap of a 5 ms timer on the window's thread meanwhile
//   view_sort_100k_ms     a click on the "Montant" title: rows in the new order, first row
//   sort_longest_stall_ms   the longest gap of that timer during the title clicks
//   row_edit_100k_us      one row's status changed by the engine's path, view repainted
//   row_edit_resets       model resets caused by 100 such edits (0 expected)
// A figure with a target says it after the value.

#include "commun/ini_file.h"
#include "app/programme.h"
#include "engine/execution.h"
#include "journal/transfert.h"
#include "journal/ui/grille_journal.h"
#include "app/ui/korvane_form.h"
#include "sonde_blocage.h"
#include "storage/sql.h"
#include "support/serveur_test.h"
#include "users/utilisateurs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Lignes = 100000;

void remplir(QSqlDatabase db)
{
    // Today's rows in the three operators' forms, every status the grid colours, a few customers.
    Executer_SQL(db, "INSERT INTO client_table (Client_ID, Nom, Credit) SELECT seq, CONCAT('CLIENT ', seq), 0"
                     " FROM seq_1_to_500");
    Executer_SQL(db, "INSERT INTO client_numero_table (Client_ID, Numero_Tel) SELECT seq,"
                     " CONCAT('066', LPAD(seq, 7, '0')) FROM seq_1_to_500");
    QString erreur;
    if (!Executer_SQL(db,
                      "INSERT INTO transfert_table (Mode_ID, Correspondant_Num, Montant_Transfert, Message_Transfert,"
                      " User_ID, Status, Date, Heure, Ancien_Credit, Supplement, Reponse, Nouveau_Credit, Choix,"
                      " Operation_Payee, DateHeure)"
                      " SELECT 1, CONCAT(ELT(1 + seq % 3, '055', '066', '077'), LPAD(seq % 2000, 7, '0')),"
                      " 100 + (seq * 37) % 5000, 'VOTRE TRANSFERT A ETE EFFECTUE AVEC SUCCES', 1,"
                      " ELT(1 + seq % 5, 2, 3, 2, 10, 11), CURDATE(), SEC_TO_TIME(seq % 86400),"
                      " 500000 - seq, 10, 1, 499000 - seq, 'TRANSFERT', seq % 2, CONCAT('b', seq)"
                      " FROM seq_1_to_" + QString::number(Lignes),
                      {}, &erreur))
        std::fprintf(stderr, "remplissage: %s\n", qPrintable(erreur));
}

std::unique_ptr<Programme> programme(const QString &dossier)
{
    Serveur_Test::Pointer_Dossier_Client(dossier);
    auto prog = std::make_unique<Programme>(dossier, "bench_fenetre");
    prog->Lire_Parametres_Demarrage();
    prog->Preparer_Login();
    return prog;
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Serveur_Test::Reinitialiser();
    QSqlDatabase db = Serveur_Test::Base();
    QString erreur;
    Creer_Utilisateur(db, "Karim", "KARIM", "pw", true, &erreur);
    remplir(db);

    QTemporaryDir dossier;
    auto prog = programme(dossier.path());

    std::vector<double> ouvertures;
    std::unique_ptr<TKorvane_Form> fenetre;
    std::unique_ptr<Execution> moteur;
    Sonde_Blocage sonde;
    for (int essai = 0; essai < 3; ++essai) {
        moteur.reset();
        fenetre.reset();
        QElapsedTimer t;
        sonde.Demarrer();
        t.start();
        if (prog->Valider_Login("KARIM", "pw", &erreur) != Resultat_Login::Accepte) {
            std::fprintf(stderr, "login: %s\n", qPrintable(erreur));
            return 1;
        }
        fenetre = std::make_unique<TKorvane_Form>(*prog, [] {});
        moteur = std::make_unique<Execution>(prog->Parametres(), prog->Base(), fenetre.get(),
                                             dossier.path());
        fenetre->Attacher_Moteur(moteur.get());
        fenetre->Afficher_Recap_Du_Jour();
        fenetre->showMaximized();
        if (!QTest::qWaitForWindowExposed(fenetre.get()))
            return 1;
        fenetre->Journal().Attendre_Chargement();
        fenetre->repaint();
        ouvertures.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    sonde.Arreter();
    if (fenetre->Journal().rowCount() != Lignes) {
        std::fprintf(stderr, "rows in view: %d\n", fenetre->Journal().rowCount());
        return 1;
    }
    std::printf("main_window_100k_ms: %.0f (target < 1000)\n", mediane(ouvertures));
    std::printf("login_longest_stall_ms: %.0f\n", sonde.Plus_Long_Ms());

    Grille_Journal &grille = *fenetre->Main_DBG_Gros;
    QHeaderView *titres = grille.horizontalHeader();
    const int montant = grille.colonnes().Position_Du_Champ("Montant_Transfert");
    std::vector<double> tris;
    Sonde_Blocage sonde_tri;
    sonde_tri.Demarrer();
    for (int essai = 0; essai < 4; ++essai) {
        const QPoint centre(titres->sectionViewportPosition(montant) + titres->sectionSize(montant) / 2,
                            titres->height() / 2);
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(titres->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        fenetre->Journal().Attendre_Chargement();
        grille.viewport()->repaint();
        tris.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    sonde_tri.Arreter();
    std::printf("view_sort_100k_ms: %.0f\n", mediane(tris));
    std::printf("sort_longest_stall_ms: %.0f\n", sonde_tri.Plus_Long_Ms());

    // Back to today's view, newest first, as the engine sees it, and edit rows near the top.
    fenetre->Vue_Du_Jour();
    fenetre->Journal().Attendre_Chargement();
    Transfert &journal = fenetre->Journal();
    QSignalSpy resets(&journal, &QAbstractItemModel::modelReset);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 100; ++i) {
        const int id = journal.Ligne(i).Transfert_ID;
        journal.Modifier_Ligne(id, [i](Ligne_Transfert &l) {
            l.Status = Statut_Transfert(1 + i % 2);
            l.Message_Transfert = QStringLiteral("CONFIRMATION ENVOYÉE");
        });
        QCoreApplication::processEvents(); // paints what the edit invalidated
    }
    std::printf("row_edit_100k_us: %.0f\n", double(t.nsecsElapsed()) / 1e3 / 100);
    std::printf("row_edit_resets: %d\n", int(resets.count()));

    moteur.reset();
    fenetre.reset();
    return 0;
}
