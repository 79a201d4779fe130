/*
 * Builds the dialog's COM-number list from the machine's serial devices and the [Ports] section of
 * Structure_Gros.ini, and writes back only the new keys. Ports_De_La_Machine merges the system's
 * ports with the stable links by canonical path. Liste_Ports gives each device a number from its
 * key, its ttyS index or the first free number, then appends declared devices the machine did not
 * list, and COM0 last.
 */
#include "settings/reglages_ports.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "modem/noms_stables.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString Section_Ports = QStringLiteral("Ports");

// Two spellings of one device (a symlink and its target) are one device.
QString canonique(const QString &chemin)
{
    return Chemin_Canonique(chemin);
}

int numero_tty_s(const QString &peripherique)
{
    static const QRegularExpression re(QStringLiteral("^/dev/ttyS(\\d+)$"));
    const QRegularExpressionMatch m = re.match(peripherique);
    // /dev/ttySk gives k+1: /dev/ttyS0 gives 1 and /dev/ttyS3 gives 4. Any other path gives 0,
    // which callers read as no number.
    return m.hasMatch() ? m.captured(1).toInt() + 1 : 0;
}

void completer(Port_Propose &propose, const Port_Machine &p)
{
    propose.Noyau = p.Peripherique;
    propose.Fabricant = p.Fabricant;
    propose.Modele = p.Modele;
}

} // namespace

QList<Port_Machine> Ports_De_La_Machine(const QString &racine)
{
    QList<Port_Machine> ports;
    // Stable names are keyed by canonical path, so a system port and its link meet through
    // canonique.
    const QHash<QString, Nom_Stable> stables = Noms_Stables(racine);
    QSet<QString> vus;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &i : infos) {
        Port_Machine p{i.systemLocation(), i.hasVendorIdentifier(), i.description()};
        p.Fabricant = i.manufacturer();
        p.Modele = i.description();
        const QString c = canonique(p.Peripherique);
        vus.insert(c);
        if (stables.contains(c)) {
            p.Nom_Stable = stables.value(c).Chemin;
            // The maker's description stays the model; only a port without one takes it from its
            // by-id name.
            if (p.Modele.isEmpty())
                p.Modele = Modele_Du_Nom_Par_Id(stables.value(c).Par_Id);
        }
        ports.append(p);
    }
    // A stable link whose target the system did not list is added with that canonical target as
    // its path; it counts as USB when its link or by-id name mentions usb.
    for (auto it = stables.cbegin(); it != stables.cend(); ++it) {
        if (vus.contains(it.key()))
            continue;
        Port_Machine p{it.key(), it.value().Chemin.contains(QLatin1String("usb")) || it.value().Par_Id.startsWith(QLatin1String("usb")),
                       QString()};
        p.Nom_Stable = it.value().Chemin;
        p.Modele = Modele_Du_Nom_Par_Id(it.value().Par_Id);
        p.Description = p.Modele;
        ports.append(p);
    }
    QCollator tri;
    tri.setNumericMode(true);
    // USB ports sort first; within a group, numeric collation puts ttyUSB2 before ttyUSB10.
    std::stable_sort(ports.begin(), ports.end(), [&](const Port_Machine &a, const Port_Machine &b) {
        if (a.Usb != b.Usb)
            return a.Usb;
        return tri.compare(a.Peripherique, b.Peripherique) < 0;
    });
    return ports;
}

QString Texte_Port(int com)
{
    return QStringLiteral("COM") + QString::number(com);
}

int Numero_Port(const QString &texte)
{
    QString chiffres;
    for (const QChar c : texte)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            chiffres += c;
    bool ok = false;
    const int n = chiffres.toInt(&ok);
    // Digits anywhere are joined: "COM12" and "A1B2" both give 12, while "COM0", no digits or an
    // overflowing number give 0.
    return ok && n > 0 ? n : 0;
}

QList<Port_Propose> Liste_Ports(const QString &dossier_programme, const QList<Port_Machine> &machine)
{
    const IniFile ini(dossier_programme, Fichiers_Ini::Structure_Gros);
    QHash<int, QString> carte;      // COM number -> device, as the shop declared them
    QHash<QString, int> par_chemin; // canonical device -> COM number
    const auto lignes = ini.readSection(Section_Ports);
    for (const auto &l : lignes) {
        if (!l.first.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int n = l.first.mid(3).toInt(&ok);
        // Keys other than COMn with n > 0, and keys with an empty path, are skipped. A repeated
        // number keeps the first line read, and a path declared twice keeps its first number.
        if (!ok || n <= 0 || l.second.isEmpty() || carte.contains(n))
            continue;
        carte.insert(n, l.second);
        if (!par_chemin.contains(canonique(l.second)))
            par_chemin.insert(canonique(l.second), n);
    }

    QSet<int> machine_tty_s;
    for (const Port_Machine &p : machine)
        if (const int n = numero_tty_s(p.Peripherique))
            machine_tty_s.insert(n);

    QList<Port_Propose> liste;
    QSet<int> pris;
    QList<const Port_Machine *> sans_numero;
    for (const Port_Machine &p : machine) {
        int n = par_chemin.value(canonique(p.Peripherique), 0);
        if (n == 0) {
            const int s = numero_tty_s(p.Peripherique);
            // A ttyS device takes its own number only when no key already uses that number.
            if (s != 0 && !carte.contains(s))
                n = s;
        }
        if (n == 0) {
            sans_numero.append(&p);
            continue;
        }
        // A device that resolves to a number already taken is left out of the list.
        if (pris.contains(n))
            continue;
        pris.insert(n);
        Port_Propose propose{n, p.Peripherique, p.Description, false};
        completer(propose, p);
        // A key that holds the kernel's name moves to the stable one once this number is chosen.
        if (!p.Nom_Stable.isEmpty() && carte.contains(n) && carte.value(n) != p.Nom_Stable) {
            propose.Peripherique = p.Nom_Stable;
            propose.Nouvelle_Correspondance = true;
        } else if (carte.contains(n)) {
            propose.Peripherique = carte.value(n);
        }
        liste.append(propose);
    }

    // Devices without a number take the smallest one that neither a key nor a listed
    // /dev/ttyS port uses; they keep their place in the machine order.
    int libre = 1;
    for (const Port_Machine *p : sans_numero) {
        while (carte.contains(libre) || machine_tty_s.contains(libre) || pris.contains(libre))
            ++libre;
        pris.insert(libre);
        Port_Propose propose{libre, p->Peripherique, p->Description, true};
        completer(propose, *p);
        if (!p->Nom_Stable.isEmpty())
            propose.Peripherique = p->Nom_Stable;
        liste.append(propose);
    }
    // Re-establish the machine order (USB first) over both kinds of entries.
    QHash<QString, int> rang;
    for (int i = 0; i < machine.size(); ++i)
        rang.insert(machine[i].Peripherique, i);
    std::stable_sort(liste.begin(), liste.end(), [&](const Port_Propose &a, const Port_Propose &b) {
        // Noyau was set from the machine path by completer, so each entry sorts by its device's
        // machine index.
        return rang.value(a.Noyau) < rang.value(b.Noyau);
    });

    QList<int> declares = carte.keys();
    std::sort(declares.begin(), declares.end());
    for (int n : declares) {
        // Declared devices not yet listed are added in number order, only when their path exists,
        // with no description.
        if (pris.contains(n) || !QFileInfo::exists(carte.value(n)))
            continue;
        pris.insert(n);
        Port_Propose propose{n, carte.value(n), QString(), false};
        propose.Noyau = canonique(carte.value(n));
        liste.append(propose);
    }

    liste.append({0, QString(), QString(), false});
    return liste;
}

bool Enregistrer_Correspondances(const QString &dossier_programme, const QList<Port_Propose> &liste,
                                 const QList<int> &choisis)
{
    QList<QPair<QString, QString>> cles;
    for (const Port_Propose &p : liste)
        if (p.Nouvelle_Correspondance && p.Com > 0 && choisis.contains(p.Com))
            cles.append({Texte_Port(p.Com), p.Peripherique});
    if (cles.isEmpty())
        return true;
    IniFile ini(dossier_programme, Fichiers_Ini::Structure_Gros);
    return ini.writeStrings(Section_Ports, cles);
}
