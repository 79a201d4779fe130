#pragma once
// TEnvoyer_Form: the send dialog in which the user enters one ordinary transfer (number, client,
// amount). It shows the number's operator, the fee and the total, finds the client who owns the
// number or suggests clients by name, and on "Envoyer" runs the check chain (Chaine_Envoi), whose
// last step launches the operation once per opening through the engine's Lancer_Operation.
//
// The window sees every key before its controls: "$" empties the number and moves to the hidden
// code field, where "#" opens the quick-pick list; "+" just after Enter in the number field opens
// the number display; a letter typed in the number field starts a name search. The main window
// opens it modally from "Transfert" / "+"; it is created once at login and reset at each opening.

#include "entry/chaine_envoi.h"
#include "journal/codes_transfert.h"
#include "entry/durees_saisie.h"
#include "entry/interlocuteur_saisie.h"
#include "entry/recherche_clients.h"
#include "entry/supplements.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QTimer>

#include <functional>

class Champ_Montant;
class Client_Dialog_Form;
class Numero_Form;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class Sellect_Num_Form;
class ShowMessage_Form;
struct Parametres_Globaux;

// One flag for the whole program, shared by the entry windows: while set, a change of a
// client-name field does not rebuild its suggestion list (the quick-pick path sets it while it
// writes the picked number).
namespace Saisie {
inline bool Suppression_Liste = false;
}

class TEnvoyer_Form : public QDialog, private Interlocuteur_Saisie
{
    Q_OBJECT
public:
    // The engine's Lancer_Operation: mode, user, client name, number (10 digits), amount,
    // supplement, reply value, choice text; the new Transfert_ID, or 0 with the error.
    using Lanceur = std::function<int(Mode_Operation, int, const QString &, const QString &, double, double, int,
                                      const QString &, QString *)>;

    // comDe: the COM number of an operator's sending port (0 = no device). The settings record
    // is read live. The client chooser is shared with the other windows that use it.
    TEnvoyer_Form(QSqlDatabase db, const Parametres_Globaux &parametres, const QString &dossierProgramme,
                  int userId, std::function<int(Operateur)> comDe, Lanceur lancer,
                  Client_Dialog_Form *choixClient, QWidget *parent = nullptr,
                  const Durees_Saisie &durees = Durees_Saisie());
    ~TEnvoyer_Form() override;

    void Definir_Mode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    bool Fait() const { return m_fait; }
    int Client_ID() const { return m_clientId; }
    QString Numero_En_Attente() const { return m_numeroEnAttente; }
    // The number field's text on 14 characters, blanks as spaces or "_".
    QString Texte_Numero() const;

    // "Envoyer" (or Enter in the amount): closes when the operation was launched, else runs the chain.
    void Envoyer();
    // The client chooser button.
    void Rechercher_Client();

    QLabel *Display_Mobilis = nullptr;
    QLabel *Display_Djezzy = nullptr;
    QLabel *Display_ooredoo = nullptr;
    QLineEdit *Client_Name_Edit = nullptr;
    QToolButton *Rechercher_Client_Button = nullptr;
    QListWidget *ListBox1 = nullptr;
    QLineEdit *Numero_Edit = nullptr;
    Champ_Montant *Montant_Edit = nullptr;
    Champ_Montant *Supplement_Edit = nullptr;
    Champ_Montant *Total_Edit = nullptr;
    QPushButton *button_Envoyer = nullptr;
    QPushButton *Annuler_Button = nullptr;
    QLineEdit *Code_Edit = nullptr;
    QGroupBox *GroupBox_Corporate = nullptr;
    QRadioButton *R1 = nullptr;
    QRadioButton *R2 = nullptr;
    QTimer Timer_Enter;
    QTimer Numero_Edit_Timer;
    QLabel *Garde_Label = nullptr; // why the guard emptied the number, until the next key

    ShowMessage_Form *Question_Form = nullptr;
    Sellect_Num_Form *Sellect_Form = nullptr;
    Numero_Form *Numero_Display = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultat) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // What the windows built on this one (the manual operations) change: the reset at each
    // opening, the checks run, what happens where the chain stopped, and the final action.
    virtual void Activer();
    virtual Chaine_Envoi::Regles Regles_Chaine() const { return {}; }
    virtual void Apres_Chaine(const Chaine_Envoi::Resultat &) {}
    virtual void Faire_laction();
    void Cacher_Liste();

private:
    // Interlocuteur_Saisie: the chain's boxes, parented to this window.
    void Message(const QString &texte) override;
    void Erreur(const QString &texte) override;
    bool Question(const QString &titre, const QString &question) override;
    bool Avertissement(const QString &texte) override;

    void creer_controles();
    void Calculer_Montants();
    void Numero_Change();
    void Nom_Change();
    void Prendre_Suggestion(int rangee);
    void Montrer_Numero(const QString &numero);
    bool Touche_Fenetre(QObject *watched, QKeyEvent *event);
    bool Touche_Numero(QKeyEvent *event);
    void Numero_Entre();
    void Numero_Sorti();
    void Numero_Edit_TimerTimer();
    void Ouvrir_Sellect_Num();
    void Ouvrir_Numero_Display();
    void Afficher_Operateur(QChar second);

protected:
    QSqlDatabase m_db;
    const Parametres_Globaux &m_parametres;
    int m_userId;
    std::function<int(Operateur)> m_comDe;
    Lanceur m_lancer;
    Client_Dialog_Form *m_choixClient;

    int m_mode = 1;
    bool m_fait = false;
    QString m_numeroEnAttente;
    int m_clientId = 0;
    bool m_enterVientDEtrePresse = false;
    bool m_majParNumero = false;

private:
    Table_Supplements m_supplements;
    Recherche_Clients m_clients;
    QVector<Numero_De_Client> m_suggestions;
};
