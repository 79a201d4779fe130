/*
 * Builds the users dialogs of one session and registers their openers with the main window. The
 * password dialog is made for everyone; the users list, its add dialog and the pending-payments
 * check exist only for administrators, so for other users Ajout_Utilisateur and Utilisateurs stay
 * null and the Utilisateurs entry is not registered here.
 */
#include "app/ui/fenetres_utilisateurs.h"

#include "accounts/ui/versements_a_classer_form.h"
#include "app/programme.h"
#include "app/ui/korvane_form.h"
#include "users/ui/ajout_utilisateur_form.h"
#include "users/ui/changer_mot_de_passe_form.h"
#include "users/ui/utilisateurs_form.h"

#include <QTimer>

Fenetres_Utilisateurs::Fenetres_Utilisateurs(Programme &programme, TKorvane_Form &principale)
    : QObject(&principale)
{
    setObjectName(QStringLiteral("Fenetres_Utilisateurs"));
    QSqlDatabase db = programme.Base();
    Changer_Mot_De_Passe = new TChanger_Mot_De_Passe_Form(db, programme.Session(), programme.Cout(), &principale);
    principale.Brancher(TKorvane_Form::Entree::Changer_Mot_De_Passe, [this](int) { Ouvrir_Changer_Mot_De_Passe(); });
    if (!programme.Session().Administrateur)
        return;
    Ajout_Utilisateur = new TAjout_Utilisateur_Form(db, programme.Cout(), &principale);
    Utilisateurs = new TUtilisateurs_Form(db, programme.Dossier(), Ajout_Utilisateur, &principale);
    principale.Brancher(TKorvane_Form::Entree::Utilisateurs, [this](int) { Ouvrir_Utilisateurs(); });
    // Old payments the upgrade could not file wait for an administrator, once the session runs.
    QTimer::singleShot(0, this, [this, db, &principale] {
        auto *f = new Versements_A_Classer_Form(db, &principale);
        if (f->Relire())
            f->exec();
        f->deleteLater();
    });
}

void Fenetres_Utilisateurs::Ouvrir_Utilisateurs()
{
    Utilisateurs->Ouvrir();
}

void Fenetres_Utilisateurs::Ouvrir_Changer_Mot_De_Passe()
{
    Changer_Mot_De_Passe->exec();
}
