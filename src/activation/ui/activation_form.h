#pragma once
// TActivation_Form: the SIM activation assistant ("Assistant activation"). The user picks the
// operator, types the card and the subscriber's identity, and the assistant sends the request:
// Djezzy by SMS on the activation port (Activation_Djezzy), Mobilis as a row of the engine's
// Mobilis queue (its SMS path), Ooredoo as an interactive USSD dialogue on the engine's Ooredoo
// link (Dialogue_Ooredoo, only while that link is idle). The window closes only once the request
// is out; on a refusal it stays open with what was typed. A Djezzy or Mobilis request that fails
// after the window closed (error report, silence, a device that cannot be written) brings the
// window back with what was typed and says why. The operator panel follows the request, and the
// contract window, filled with the entered data, opens after each success saying so.

#include "activation/dialogue_ooredoo.h"
#include "activation/sms_djezzy.h"
#include "activation/textes_activation.h"
#include "commun/operateur.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class Interface_Utilisateur;
class Liaisons;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TImpression_Contrat_Form;
struct Parametres_Globaux;

struct Liens_Activation
{
    Liaisons *liaisons = nullptr;
    // Queues a Mobilis activation SMS (number or identity string); empty when queued, else why not.
    std::function<QString(const QString &numero, const QString &n_serie)> mobilis;
    // The Ooredoo link is given back to the engine.
    std::function<void()> rendre_ooredoo;
    // The Djezzy link, borrowed by the activation SMS when both ports name one telephone.
    std::function<void()> rendre_djezzy;
    Interface_Utilisateur *ui = nullptr; // sounds, messages once the assistant is closed
    int pause_sms_ms = 1000;
    int attente_ms = 14000;
};

class TActivation_Form : public QDialog
{
    Q_OBJECT
public:
    TActivation_Form(const Parametres_Globaux &parametres, Liens_Activation liens, TImpression_Contrat_Form *contrat,
                     QWidget *parent = nullptr);
    ~TActivation_Form() override;

    void Remettre_Tout_A_Zero();
    // Reset, first page, shown (not modal).
    void Ouvrir();

    QStackedWidget *Pages = nullptr;
    QWidget *Initial_Page = nullptr;
    QWidget *Djezzy_Page = nullptr;
    QWidget *Mobilis_Page = nullptr;
    QWidget *Ooredoo_Page_1 = nullptr;
    QWidget *Ooredoo_Page_2 = nullptr;
    QComboBox *Operateur_ComboBox = nullptr;
    QPushButton *Suivant_Initial_Button = nullptr;

    QLineEdit *N_Serie_Djezzy_Edit = nullptr;
    QLineEdit *Nom_Djezzy_Edit = nullptr;
    QLineEdit *Prenom_Djezzy_Edit = nullptr;
    QComboBox *Type_Piece_Djezzy_ComboBox = nullptr;
    QLineEdit *N_Piece_Djezzy_Edit = nullptr;
    QPushButton *Envoyer_Djezzy_Button = nullptr;

    QLineEdit *N_Serie_Mobilis_Edit = nullptr;
    QLineEdit *Numero_Mobilis_Edit = nullptr;
    QLineEdit *Nom_Mobilis_Edit = nullptr;
    QLineEdit *Prenom_Mobilis_Edit = nullptr;
    QLineEdit *Date_Naissance_Mobilis_Edit = nullptr;
    QLineEdit *Adresse_Mobilis_Edit = nullptr;
    QComboBox *Wilaya_Mobilis_ComboBox = nullptr;
    QComboBox *Type_Piece_Mobilis_ComboBox = nullptr;
    QLineEdit *N_Piece_Mobilis_Edit = nullptr;
    QPushButton *Envoyer_Mobilis_Button = nullptr;

    QLabel *Numero_Ooredoo_Label = nullptr;
    QLineEdit *Numero_Ooredoo_Edit = nullptr;
    QLineEdit *N_Serie_Ooredoo_Edit = nullptr;
    QLineEdit *Nom_Ooredoo_Edit = nullptr;
    QLineEdit *Prenom_Ooredoo_Edit = nullptr;
    QComboBox *Type_Piece_Ooredoo_ComboBox = nullptr;
    QLineEdit *N_Piece_Ooredoo_Edit = nullptr;
    QPushButton *Envoyer_Ooredoo_Button = nullptr; // "Suivant >"
    QPlainTextEdit *USSD_Ooredoo_Memo = nullptr;
    QLineEdit *USSD_Ooredoo_Edit = nullptr;
    QPushButton *Envoyer_Ooredoo_USSD_Button = nullptr;
    QPushButton *Fermer_Ooredoo_Button = nullptr;

    bool Requete_Envoyee() const { return m_requete_envoyee; }
    Activation_Djezzy &Activation_Djezzy_Form() { return *m_djezzy; }

    void Envoyer_Djezzy_ButtonClick();
    void Envoyer_Mobilis_ButtonClick();
    void Envoyer_Ooredoo_ButtonClick();
    void Envoyer_Ooredoo_USSD_ButtonClick();

    // The engine's answers to a queued Mobilis activation (the row's number or identity string).
    void Activation_Mobilis_Envoyee();
    void Activation_Mobilis_Echouee(const QString &numero, const QString &n_serie, const QString &raison);

    // Under the N° série and Numéro fields: only one of the two is sent.
    QLabel *Alternative_Mobilis_Label = nullptr;
    QLabel *Alternative_Ooredoo_Label = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *page(const QString &nom, const QString &titre);
    QLineEdit *champ(QWidget *page, const QString &nom);
    void choisir_operateur(int index);
    void montrer_page(QWidget *p);
    void refuser(const QString &message, const QString &champ = QString());
    void console(const QString &texte);
    void finir_djezzy();
    void echec_djezzy(const QString &message);
    // A request that failed once the window was closed: the page again with what was typed
    // (unless the window is in use for another activation), and why.
    void reprendre(QWidget *page, const std::function<void()> &restaurer, const QString &qui,
                   const QString &raison);
    void restaurer_djezzy(const Saisie_Djezzy &s);
    void restaurer_mobilis(const Saisie_Mobilis &s);
    void panneau(Operateur op, const QString &texte);
    void remplir_test(int index);

    const Parametres_Globaux &m_parametres;
    Liens_Activation m_liens;
    QPointer<TImpression_Contrat_Form> m_contrat;
    Activation_Djezzy *m_djezzy = nullptr;
    Dialogue_Ooredoo *m_ooredoo = nullptr;
    bool m_requete_envoyee = false;
    Saisie_Djezzy m_djezzy_envoye;                        // the Djezzy SMS under way
    // The Mobilis rows queued, oldest first, by (number, identity string) as the engine has them.
    QList<QPair<QPair<QString, QString>, Saisie_Mobilis>> m_mobilis_en_file;
    QList<QPushButton *> m_remplir;
    QHash<QWidget *, QList<QWidget *>> m_ordre; // Enter order per page
};
