#pragma once
// TParametrage_Form: the settings dialog "Paramétrage", opened modal from the main window's
// settings button (administrators). Five tabs: the devices' ports and PINs, the amount limits
// and flags, the fee table, the shop's particulars, the telephones (ports list, test, assistant). Created once and reused: Ouvrir() reloads
// every control from the settings files, the database and Parametres_Globaux, then shows it.
// "Valider" hands the values to Valider_Reglages (app/reglages.h), which writes and applies
// them; a database failure is shown and the dialog stays open. The sound and hide-balances
// boxes act on Parametres_Globaux at once.
//
// PINs are shown masked (password echo): the dialog may be opened with customers at the desk.

#include "settings/reglages.h"
#include "settings/ui/postes_magasin_page.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class Champ_Montant;
class Execution;
class Interface_Utilisateur;
class Modele_Supplements;
class Page_Telephones;
class Montant_Form;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QWidget;
struct Parametres_Globaux;

class TParametrage_Form : public QDialog
{
    Q_OBJECT
public:
    TParametrage_Form(const QString &dossier_programme, Parametres_Globaux &parametres, QSqlDatabase db,
                      QWidget *parent = nullptr);
    ~TParametrage_Form() override;

    // The running engine and the main window's displays; both may be null. After a
    // confirmation rafraichir_journal repaints the journal; its argument tells whether the
    // hiding of balances changed since the dialog opened (the balance labels then follow it;
    // otherwise they keep what the confirmation just showed).
    void Definir_Moteur(Execution *moteur, Interface_Utilisateur *interface_utilisateur,
                        std::function<void(bool masquage_change)> rafraichir_journal);

    // What the "Postes du magasin" page needs from the program (owner connection, password).
    void Definir_Services_Postes(Postes_Magasin_Page::Services s) { Postes_Page->Definir_Services(std::move(s)); }

    // Port list, loading, then modal. False when the dialog could not open (database error,
    // already shown).
    bool Ouvrir();
    // Loads the controls without showing (Ouvrir does it; tests too).
    bool Charger();

    // Replaces the system's serial port list (tests).
    void Definir_Ports_Machine(std::function<QList<Port_Machine>()> source) { m_ports_machine = std::move(source); }
    // Replaces the picture chooser (tests): returns a file name, empty when cancelled.
    void Definir_Choix_Logo(std::function<QString()> choix) { m_choix_logo = std::move(choix); }

    // The handlers.
    void Valider_ButtonClick();
    void Ajouter_Supplement_LabelClick();
    void Supprimer_Supplement_LabelClick();
    void LogoDblClick();
    // Reads a JPEG file into the logo (119 x 77); false when it cannot be read.
    bool Charger_Logo(const QString &fichier);

    // The values as the controls hold them.
    Valeurs_Reglages Valeurs() const;
    Informations_Personnelles Informations() const;
    bool Informations_Modifiees() const { return m_info_modifiee; }
    Modele_Supplements *Supplement_Table() const { return m_supplements; }
    const QList<Port_Propose> &Liste_Ports_Courante() const { return m_ports; }

    // A stored picture ready for the database: a bitmap becomes JPEG, anything else as it is.
    static QByteArray Logo_Pour_Enregistrement(const QByteArray &stocke);

    QTabWidget *Pages = nullptr;
    Page_Telephones *Telephones_Page = nullptr;
    QWidget *Parametrage_TabSheet = nullptr;
    QWidget *General_TabSheet = nullptr;
    QWidget *Supplements_TabSheet = nullptr;
    QWidget *Informations_TabSheet = nullptr;
    Postes_Magasin_Page *Postes_Page = nullptr;

    QComboBox *Mobilis_Com_Transfert_Edit = nullptr;
    QLineEdit *Pin_Mobilis_Edit = nullptr;
    QComboBox *Djezzy_Com_Transfert_Edit = nullptr;
    QLineEdit *Pin_Djezzy_Edit = nullptr;
    QComboBox *Djezzy_Com_Activation_Edit = nullptr;
    QComboBox *ooredoo_Com_Transfert_Edit = nullptr;
    QLineEdit *Pin_Ooredoo_Edit = nullptr;

    Champ_Montant *Seil_alerte_Edit = nullptr;
    Champ_Montant *Seil_MAX_Edit = nullptr;
    Champ_Montant *Seil_MIN_Edit = nullptr;
    Champ_Montant *Montant_Defaut_Edit = nullptr;
    QCheckBox *Jouer_Sons_CheckBox = nullptr;
    QCheckBox *Masquer_Credits_CheckBox = nullptr;
    QCheckBox *Correction_Dette_CheckBox = nullptr;
    QCheckBox *Dec_Ap_Op_CheckBox = nullptr;
    QSpinBox *Nbr_Minutes_SpinEdit = nullptr;
    QLineEdit *Second_Dossier_Edit = nullptr; // the backups' copy folder (USB key, share)
    Champ_Montant *Seil_Credit_Mobilis_Edit = nullptr;
    Champ_Montant *Seil_Credit_Djezzy_Edit = nullptr;
    Champ_Montant *Seil_Credit_Ooredoo_Edit = nullptr;

    QTableView *Supplement_DBGrid = nullptr;
    QLabel *Ajouter_Supplement_Label = nullptr;
    QLabel *Supprimer_Supplement_Label = nullptr;

    QLineEdit *Raison_Sociale_Edit = nullptr;
    QLineEdit *RC_Edit = nullptr;
    QLineEdit *IF_Edit = nullptr;
    QLineEdit *ART_Edit = nullptr;
    QLabel *Logo = nullptr;
    QLineEdit *Adresse_Edit = nullptr;
    QComboBox *Wilaya_ComboBox = nullptr;
    QLineEdit *Ville_Edit = nullptr;
    QLineEdit *Code_Postal_Edit = nullptr;
    QLineEdit *Tel_Edit = nullptr;
    QLineEdit *Fax_Edit = nullptr;
    QLineEdit *Email_Edit = nullptr;

    QPushButton *Valider_Button = nullptr;
    QPushButton *Annuler_Button = nullptr;
    Montant_Form *Montant_Saisie = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    void creer_parametres();
    void creer_general();
    void creer_supplements();
    void creer_informations();
    void creer_telephones();
    QComboBox *boite_port(const QString &nom);
    void port_modifie(QComboBox *boite, const QString &texte);
    void remplir_ports();
    void afficher_logo();
    void etat_supprimer();
    void informations_modifiees() { m_info_modifiee = true; }
    void message(const QString &texte);

    QString m_dossier;
    Parametres_Globaux &m_parametres;
    QSqlDatabase m_db;
    QPointer<Execution> m_moteur;
    Interface_Utilisateur *m_interface = nullptr;
    std::function<void(bool)> m_rafraichir;
    bool m_masquer_a_l_ouverture = false;
    std::function<QList<Port_Machine>()> m_ports_machine;
    std::function<QString()> m_choix_logo;

    Modele_Supplements *m_supplements = nullptr;
    QList<Port_Propose> m_ports;
    QByteArray m_logo;
    bool m_info_modifiee = false;
};
