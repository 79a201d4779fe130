#pragma once
// Fenetres_Utilisateurs: the users windows of one session, created at login with the main
// window and plugged into its menu: "Utilisateurs" (administrators only) opens the users
// window, "Changer le mot de passe" the change of one's own password. Lives as a child of the
// main window.

#include <QObject>

class Programme;
class TAjout_Utilisateur_Form;
class TChanger_Mot_De_Passe_Form;
class TKorvane_Form;
class TUtilisateurs_Form;

class Fenetres_Utilisateurs : public QObject
{
    Q_OBJECT
public:
    Fenetres_Utilisateurs(Programme &programme, TKorvane_Form &principale);

    TAjout_Utilisateur_Form *Ajout_Utilisateur = nullptr;
    TUtilisateurs_Form *Utilisateurs = nullptr;
    TChanger_Mot_De_Passe_Form *Changer_Mot_De_Passe = nullptr;

    void Ouvrir_Utilisateurs();
    void Ouvrir_Changer_Mot_De_Passe();
};
