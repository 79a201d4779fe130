/*
 * Holds the three operator links and the Djezzy activation port, and gives them their PINs, SIM
 * checks and COM numbers. The constructor builds each Liaison as a member and indexes it by
 * operator, so operator[] returns a reference into this object and never a copy.
 * Affecter_les_ComNumber reads the COM numbers from the settings file, turns each into a device
 * with Peripherique_Du_Com, and hands it to its link or to the activation port.
 */
#include "modem/liaisons.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "commun/interface_utilisateur.h"
#include "storage/parametres.h"
#include "modem/ports_com.h"

Liaisons::Liaisons(const QString &dossier_programme, QObject *parent)
    : QObject(parent)
    , m_dossier(dossier_programme)
    , m_ooredoo(Ooredoo, dossier_programme, this)
    , m_mobilis(Mobilis, dossier_programme, this)
    , m_djezzy(Djezzy, dossier_programme, this)
    , m_activation(QStringLiteral("Djezzy_Activation"), this)
{
    // The table points at member links, so its entries stay valid for the whole life of this
    // non-copyable QObject.
    m_par_operateur[Ooredoo] = &m_ooredoo;
    m_par_operateur[Mobilis] = &m_mobilis;
    m_par_operateur[Djezzy] = &m_djezzy;
}

Liaison &Liaisons::operator[](Operateur op)
{
    return *m_par_operateur[op];
}

void Liaisons::Definir_Pins(const Parametres_Globaux &parametres)
{
    // The order of this list does not matter: Masque_Pins drops empty and repeated PINs and sorts
    // them longest first.
    const QStringList pins = {parametres.Djezzy_.Pin, parametres.Ooredoo_.Pin, parametres.Mobilis_.Pin};
    for (Operateur op : Tous_Les_Operateurs)
        (*this)[op].Definir_Pins(pins);
}

void Liaisons::Definir_Verification_Sim(int delai_ms)
{
    // Each port checks for its own operator's SIM, never for another one.
    for (Operateur op : Tous_Les_Operateurs)
        (*this)[op].Port().Definir_Verification_Sim(op, delai_ms);
}

QList<Operateur> Liaisons::Affecter_les_ComNumber(Interface_Utilisateur *interface_utilisateur)
{
    IniFile ini(m_dossier, Fichiers_Ini::Structure_Gros);
    const QString section = QStringLiteral("Parametres");
    const int mobilis = ini.readInt(section, QStringLiteral("Mobilis"), 0);
    const int djezzy = ini.readInt(section, QStringLiteral("Djezzy"), 0);
    const int ooredoo = ini.readInt(section, QStringLiteral("Ooredoo"), 0);
    const int activation = ini.readInt(section, QStringLiteral("Djezzy_Activation"), 0);
    // Writing back the values just read makes a missing key appear in the file with its default of
    // 0.
    ini.writeInt(section, QStringLiteral("Djezzy"), djezzy);
    ini.writeInt(section, QStringLiteral("Mobilis"), mobilis);
    ini.writeInt(section, QStringLiteral("Ooredoo"), ooredoo);

    // This order is the order of the returned list.
    const struct { Operateur op; int com; } ports[] = {{Mobilis, mobilis}, {Djezzy, djezzy}, {Ooredoo, ooredoo}};
    QList<Operateur> differes;
    for (const auto &p : ports) {
        // A true result means the link is busy and keeps its old port for now, so the operator is
        // returned and no message is shown.
        if ((*this)[p.op].Definir_Port(p.com, Peripherique_Du_Com(m_dossier, p.com))) {
            differes << p.op;
            continue;
        }
        // Any positive number yields a device path (Peripherique_Du_Com falls back to /dev/ttyS),
        // so in practice only COM 0 shows this message.
        if (p.com == 0 && interface_utilisateur)
            interface_utilisateur->Afficher_Credit(p.op, QStringLiteral("Équipement non connecté!"));
    }
    // The activation port is never deferred: Definir_ComNumber closes it at once if its device
    // changed.
    m_activation.Definir_ComNumber(activation, Peripherique_Du_Com(m_dossier, activation));
    return differes;
}
