#pragma once
// TUtilisateurs_Form: the users window "Utilisateurs" of the administrators. The list of every
// login (layout kept in "DBGrid_Gros.ini" under "User_DBGrid": restored at creation, saved at
// close), a read-only detail panel of the current row, and a tool bar and context menu with
// "Nouveau", "Modifier" and the "Activer"/"Désactiver" toggle. The list is read again each
// time the window is shown and after each save of the add/modify dialog. Users are never
// deleted. Created once at login, opened from the main menu.

#include "users/mot_de_passe.h"

#include <QSqlDatabase>
#include <QWidget>

class Colonnes_Grille;
class Modele_Utilisateurs;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolBar;
class TAjout_Utilisateur_Form;

class TUtilisateurs_Form : public QWidget
{
    Q_OBJECT
public:
    TUtilisateurs_Form(QSqlDatabase db, const QString &dossierProgramme, TAjout_Utilisateur_Form *ajout,
                       QWidget *parent = nullptr);
    ~TUtilisateurs_Form() override;

    // Shows the window maximised (on the whole screen even without a window manager).
    void Ouvrir();

    Modele_Utilisateurs &Modele() { return *m_modele; }
    // The current row, -1 when the list is empty.
    int Rangee_Courante() const;
    void Aller_A(int rangee);

    void Nouveau_BouttonClick();
    void Modifier_BouttonClick();
    void Activate_BouttonClick();

    QToolBar *Barre_Outils = nullptr;
    QAction *Nouveau_Action = nullptr;
    QAction *Modifier_Action = nullptr;
    QAction *Activer_Action = nullptr;
    QMenu *Menu_Utilisateurs = nullptr;
    QTableView *User_DBGrid = nullptr;
    QLineEdit *Nom_Edit = nullptr;
    QLineEdit *UserName_Edit = nullptr;
    QRadioButton *Administrateur_Radio = nullptr;
    QRadioButton *Simple_Radio = nullptr;
    QCheckBox *Actif_CheckBox = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the window, as it closes every other window of the program.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void revenir_devant();
    void creer_controles();
    // Reads the list again and goes to the user (the first row when absent).
    void Lire_Utilisateurs(int userId);
    void Afficher_Detail();
    void Etat_Boutons();

    QSqlDatabase m_db;
    QString m_dossier;
    TAjout_Utilisateur_Form *m_ajout;
    Modele_Utilisateurs *m_modele;
    Colonnes_Grille *m_colonnes;
};
