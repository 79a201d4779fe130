#pragma once
// The engine's three operator links (Ooredoo 5, Mobilis 6, Djezzy 7) and the Djezzy activation
// port, with the assignment of their COM numbers from the settings. The engine owns one
// Liaisons; the settings dialog and the activation assistant reach the ports through it.

#include "commun/operateur.h"
#include "modem/liaison.h"
#include "modem/port_serie.h"

#include <QObject>

struct Parametres_Globaux;
class Interface_Utilisateur;

class Liaisons : public QObject
{
    Q_OBJECT

public:
    explicit Liaisons(const QString &dossier_programme, QObject *parent = nullptr);

    // op must be Ooredoo, Mobilis or Djezzy.
    Liaison &operator[](Operateur op);
    Port_Serie &Djezzy_Activation() { return m_activation; }

    // Every link masks all three PINs of the settings.
    void Definir_Pins(const Parametres_Globaux &parametres);

    // Reads the COM numbers of "Structure_Gros.ini" [Parametres] (Mobilis, Djezzy, Ooredoo,
    // Djezzy_Activation, default 0), writes the three operator keys back, and gives every port
    // its number and device. An operator without a device shows "Équipement non connecté!" in
    // its balance label. A busy link keeps its port until its exchange ends (Liaison::
    // Definir_Port); those operators are returned.
    QList<Operateur> Affecter_les_ComNumber(Interface_Utilisateur *interface_utilisateur);

    // Each operator's port checks at every open that it holds that operator's SIM (Port_Serie);
    // delai_ms bounds each question, 0 turns the check off.
    void Definir_Verification_Sim(int delai_ms);

private:
    QString m_dossier;
    Liaison m_ooredoo;
    Liaison m_mobilis;
    Liaison m_djezzy;
    Par_Operateur<Liaison *> m_par_operateur;
    Port_Serie m_activation;
};
