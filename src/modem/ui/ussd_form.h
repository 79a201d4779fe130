#pragma once
// TUSSD_Form: the manual USSD console ("USSD", administrators). The user picks an operator,
// types any code and reads the network's answer. The code goes through the engine's link of
// that operator, never straight to its port, and only while the link is idle: the console then
// holds the link (Port_Occupe) until its reply has ended, so no transfer dialogue can start in
// between, and hands it back through `liberer` (the engine restarts that operator's queue).
// Received notifications are appended, PINs masked, to "USSD_Log" in the program folder.
//
// Created at session start (app/ui/application_korvane.cpp), opened from the main menu.

#include "commun/operateur.h"
#include "modem/console_ussd.h"
#include "modem/liaisons.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TUSSD_Form : public QDialog
{
    Q_OBJECT
public:
    // attente_ms: how long the console holds a link whose reply never ends.
    TUSSD_Form(Liaisons &liaisons, const QString &dossier_programme, std::function<void(Operateur)> liberer,
               int attente_ms = 30000, QWidget *parent = nullptr);
    ~TUSSD_Form() override;

    void Definir_Pins(const QStringList &pins) { m_console.Definir_Pins(pins); }
    void Ouvrir();

    QLineEdit *Command_Edit = nullptr;
    QPushButton *Button1 = nullptr;
    QRadioButton *Djezzy_Radio = nullptr;
    QRadioButton *Ooredoo_Radio = nullptr;
    QRadioButton *Mobilis_Radio = nullptr;
    QPlainTextEdit *Memo = nullptr;

    // The console log, as kept in "USSD_Log".
    const QStringList &Journal() const { return m_journal; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void choisir(Operateur op);
    void envoyer();
    void recevoir(const QByteArray &octets);
    void liberer();
    void oublier_port();
    void ajouter_au_journal(const QString &ligne);
    void remettre_commande();

    QPointer<Liaisons> m_liaisons; // the engine may go first at shutdown
    QString m_fichier_journal;
    std::function<void(Operateur)> m_liberer;
    Console_USSD m_console;
    QStringList m_journal;
    bool m_choisi = false;
    Operateur m_operateur = Djezzy;
    bool m_attente = false; // the console holds the link until its reply ends
    QMetaObject::Connection m_connexion;
    QTimer m_attente_timer;
};
