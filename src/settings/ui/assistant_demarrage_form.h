#pragma once
// TAssistant_Demarrage_Form: the first start's assistant, shown once the first administrator
// exists, and again from the settings ("Téléphones", "Assistant de démarrage…"). It finds the
// telephones plugged in (each port tested: answers AT, whose SIM), proposes each operator the
// port that holds its SIM (one click: "Terminer"; or the owner chooses in the lists), asks the
// shop's name and address for the printouts, and offers a folder for a copy of the backups.
// The work is done by settings/telephones_boutique.h; this window only shows and collects.

#include "settings/telephones_boutique.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Table_Telephones;

class TAssistant_Demarrage_Form : public QDialog
{
    Q_OBJECT
public:
    TAssistant_Demarrage_Form(const QString &dossier_programme, QSqlDatabase db, QWidget *parent = nullptr);

    // Ports the program itself holds: given the port's device, returns why it is not tested
    // ("utilisé par Djezzy, transfert en cours"), or an empty text once it has been released.
    void Definir_Liberation(std::function<QString(const QString &peripherique)> liberer)
    {
        m_liberer = std::move(liberer);
    }

    // Lists and tests the ports, then proposes the assignment by SIM (also run when shown).
    void Chercher();
    const QList<Telephone_Trouve> &Telephones() const { return m_telephones; }

    Table_Telephones *Table = nullptr;
    QPushButton *Chercher_Button = nullptr;
    QPushButton *Affecter_Button = nullptr; // the assignment the SIMs tell
    Par_Operateur<QComboBox *> Choix_Port;
    QLineEdit *Raison_Sociale_Edit = nullptr;
    QLineEdit *Adresse_Edit = nullptr;
    QLineEdit *Second_Dossier_Edit = nullptr;
    QPushButton *Choisir_Dossier_Button = nullptr;
    QLabel *Resume_Label = nullptr;
    QPushButton *Terminer_Button = nullptr;
    QPushButton *Plus_Tard_Button = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void affecter_par_sim();
    void choix_change();
    Par_Operateur<int> choisis() const;
    void terminer();

    QString m_dossier;
    QSqlDatabase m_db;
    QList<Telephone_Trouve> m_telephones;
    std::function<QString(const QString &)> m_liberer;
    bool m_cherche = false;
};
