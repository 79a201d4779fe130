#pragma once
// TImpression_Contrat_Form: the subscription contract after an activation ("Impression
// contrat"). Pre-filled by the activation assistant and the shop's particulars, every field can
// be corrected, then "Imprimer contrat" prints the operator's contract on the printer chosen
// for that operator ("Imprimantes"), "Aperçu" previews it and "PDF" writes it to a file. A
// printer that is not installed is asked for, never replaced by another one (it may hold
// another operator's forms).

#include "activation/contrat.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class TImprimantes_Contrat_Form;
class TMod_Imp_Mobilis_Form;

class TImpression_Contrat_Form : public QDialog
{
    Q_OBJECT
public:
    TImpression_Contrat_Form(QSqlDatabase db, const QString &dossier_programme, bool mode_test,
                             QWidget *parent = nullptr);

    // Reads the shop's particulars, clears every field, then sets the defaults.
    void Remettre_Tous_A_Zero();
    void Definir_Operateur(Operateur op) { m_operateur = op; }
    Operateur Operateur_Contrat() const { return m_operateur; }
    // A field by its name ("Nom_Client_Edit", ...).
    QLineEdit *Champ(const QString &nom) const { return m_champs.value(nom); }
    void Definir(const QString &nom, const QString &texte);
    Donnees_Contrat Donnees() const;
    // Shows the window, modal or not.
    void Montrer(bool modal);
    // The line above the fields that says where the activation stands (hidden when empty;
    // cleared by Remettre_Tous_A_Zero).
    void Definir_Etat_Activation(const QString &texte);
    QLabel *Etat_Activation_Label = nullptr;

    // "Imprimer contrat": the operator's printer.
    void Imprimer();
    // The same contract into a PDF file (the type is asked for a Mobilis contract when 0).
    bool Imprimer_PDF(const QString &fichier, int type = 0);
    void Apercu();

    QPushButton *Button1 = nullptr; // "Imprimer contrat"
    QPushButton *Apercu_Button = nullptr;
    QPushButton *PDF_Button = nullptr;
    QPushButton *Imprimantes_Button = nullptr;
    QPushButton *Fermer_Button = nullptr;
    QPushButton *Remplir_Button = nullptr;
    TMod_Imp_Mobilis_Form *Mod_Imp_Mobilis_Form = nullptr;
    TImprimantes_Contrat_Form *Imprimantes_Form = nullptr;

private:
    QLineEdit *creer(const QString &nom);
    // The type to print (Mobilis: asked), 0 when nothing is to be printed.
    int type_a_imprimer();
    bool imprimer_sur(QPrinter &imprimante, int type);
    void remplir();

    QSqlDatabase m_db;
    QString m_dossier;
    bool m_mode_test;
    Operateur m_operateur = Aucun_Operateur;
    Boutique_Contrat m_boutique;
    QHash<QString, QLineEdit *> m_champs;
};
