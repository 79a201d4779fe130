#pragma once
// TFiltre_Form: the "Filtre" window of the main window (button "Filtre", Ctrl+R). Each change of
// a criterion builds a Filtre_Journal, hands it to the main window's journal copy and puts the
// totals of the matching operations (journal and archive) in the main window's footer; there is
// no separate step that applies it. A day more than 15 days back, a month, a year or "Effacer"
// switches the copy to the journal-plus-archive source. Closing the window keeps the filter;
// "Remise à zéro" (also run each time the window is shown) brings back today's journal.
//
// The window writes no SQL: the customer look-ups go through Comptes_Clients; the rows and
// their totals are asked of the journal copy, which reads them off the window's thread. Typing
// in a field waits for a pause (Delai_Saisie) before it asks. The customer and sub-reseller
// choosers may be shared ones.

#include "commun/ui/sortie_classeur.h"
#include "journal/filtre_journal.h"

#include <QDate>
#include <QDialog>
#include <QSqlDatabase>
#include <QTimer>

#include <functional>

class Client_Seul_Dialog_Form;
class Depanneur_Dialog_Form;
class QComboBox;
class QLineEdit;
class QPushButton;
class Hote_Filtre;

class TFiltre_Form : public QDialog
{
    Q_OBJECT
public:
    // The single-customer and sub-reseller choosers; nullptr makes the window its own.
    TFiltre_Form(QSqlDatabase db, const QString &dossierProgramme, Hote_Filtre &principale,
                 Client_Seul_Dialog_Form *choixClient = nullptr, Depanneur_Dialog_Form *choixDepanneur = nullptr,
                 QWidget *parent = nullptr);

    // The main window's entry: shows the window (reset), or brings it forward when shown.
    void Ouvrir();

    // Builds the filter from the controls, applies it to the journal copy and the footer.
    void Generer_Le_Filtre();
    // "Remise à zéro".
    void Remise_A_Zero();
    // The copy reads the journal and the archive together.
    void Changer_La_Table_Transfert();
    // The filter the controls describe now (as last applied).
    const Filtre_Journal &Filtre() const { return m_filtre; }

    // A customer or sub-reseller chosen with its chooser (or by id); 0 forgets it.
    void Choisir_Client(int clientId, const QString &nom);
    void Choisir_Depanneur(int depanneurId, const QString &nom);
    // Where "Export Excel" writes (a save dialog) and how the file is then opened.
    Sortie_Classeur Sortie;
    // Writes the journal rows in view to the workbook the user names, then opens it.
    void Export_Excel();

    // Pause after typing before the filter applies; tests shorten it.
    int Delai_Saisie = 300;
    QTimer Saisie_Timer;

    static QStringList Mois();
    static QStringList Types();
    static QStringList Operateurs();
    static QStringList Statuts();
    static QStringList Paiements();

    QLineEdit *Client_Name_Edit = nullptr;
    QPushButton *Client_Rechercher_Button = nullptr;
    QLineEdit *Numero_Edit = nullptr;
    QComboBox *Operateur_ComboBox = nullptr;
    QLineEdit *Date_Edit = nullptr;
    QPushButton *Button3 = nullptr; // "Effacer": every date
    QComboBox *Mois_ComboBox = nullptr;
    QComboBox *Annee_ComboBox = nullptr;
    QComboBox *Type_ComboBox = nullptr;
    QComboBox *Status_ComboBox = nullptr;
    QComboBox *Payement_ComboBox = nullptr;
    QLineEdit *Depanneur_Name_Edit = nullptr;
    QPushButton *Depanneur_Rechercher_Button = nullptr;
    QPushButton *Remise_A_Zero_Button = nullptr;
    QPushButton *Export_Excel_Button = nullptr;
    QPushButton *OK_Button = nullptr;
    QPushButton *Annuler_Button = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultat) override;

private:
    void creer_controles();
    void Client_Rechercher_Click();
    void Depanneur_Rechercher_Click();
    void Date_Changee();
    void Mois_Change();
    void Annee_Change();
    void Clr_Click();
    void saisie();
    void echo_client();
    QDate jour_saisi(bool *complet) const;
    void changer(const std::function<void()> &f); // control changes that must not filter

    QSqlDatabase m_db;
    Hote_Filtre &m_principale;
    Client_Seul_Dialog_Form *m_choixClient = nullptr;
    Depanneur_Dialog_Form *m_choixDepanneur = nullptr;
    Filtre_Journal m_filtre;
    int m_clientId = 0;       // chosen with the picker, 0 for none
    QString m_nomClient;
    int m_depanneurId = 0;
    QDate m_aujourdhui;       // taken when the window is shown
    int m_silence = 0;
    bool m_avecArchive = false; // the view reads the archive too, until the next reset
    bool m_exportEnAttente = false;
};
