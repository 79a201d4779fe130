/*
 * Turns the serial ports of the machine into a list of Telephone_Trouve and probes each one for an
 * AT answer and its SIM. From the probes it proposes a COM number per operator, and it reads and
 * writes the INI keys and the shop details that the assistant saves. The usual call order is
 * Lister_Telephones, then Tester_Telephones, then Affectation_Par_Sim seeded with
 * Affectation_Actuelle, then Enregistrer_Affectation.
 */
#include "settings/telephones_boutique.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "storage/reglages_informations.h"

QString Texte_Sim(const Telephone_Trouve &t)
{
    // An untested port gives an empty text, so callers such as the port lists add no SIM suffix
    // for it.
    if (!t.Teste)
        return QString();
    const Reseau_Sim &r = t.Sonde.Reseau;
    // A dash means the probe learned nothing: the port would not open, or it neither answered AT
    // nor gave a network reading.
    if (!t.Sonde.Ouvert || (!t.Sonde.Repond_AT && !r.Lu()))
        return QStringLiteral("—");
    if (!r.Lu())
        return QStringLiteral("aucune SIM lue");
    // A SIM that was read but matches no operator still shows its network code, so the owner can
    // tell it apart from a missing SIM.
    if (r.Operateur_Sim == Aucun_Operateur)
        return QStringLiteral("SIM d'un autre réseau (%1)").arg(r.Code);
    return QStringLiteral("%1 (%2)").arg(Nom_Operateur(r.Operateur_Sim), r.Code);
}

QString Texte_Repond_AT(const Telephone_Trouve &t)
{
    // A port held by the program shows its Etat instead of any test result.
    if (!t.Etat.isEmpty())
        return t.Etat;
    if (!t.Teste)
        return QStringLiteral("?");
    if (!t.Sonde.Ouvert)
        return t.Sonde.Erreur;
    return t.Sonde.Repond_AT ? QStringLiteral("oui") : QStringLiteral("non");
}

QList<Telephone_Trouve> Lister_Telephones(const QString &dossier_programme, const QString &racine)
{
    QList<Telephone_Trouve> t;
    const QList<Port_Propose> ports = Liste_Ports(dossier_programme, Ports_De_La_Machine(racine));
    for (const Port_Propose &p : ports)
        if (p.Com > 0)
            t.append({p, Resultat_Sonde(), false, QString()});
    return t;
}

void Tester_Telephones(QList<Telephone_Trouve> &telephones, int delai_ms, const std::function<void(int, int)> &progres)
{
    for (int i = 0; i < telephones.size(); ++i) {
        Telephone_Trouve &t = telephones[i];
        // Ports with an Etat are skipped but still counted, so fait always reaches the total.
        if (t.Etat.isEmpty()) {
            t.Sonde = Sonder_Appareil(t.Port.Peripherique, delai_ms);
            t.Teste = true;
        }
        if (progres)
            progres(i + 1, int(telephones.size()));
    }
}

Par_Operateur<int> Affectation_Par_Sim(const QList<Telephone_Trouve> &telephones, const Par_Operateur<int> &actuelle)
{
    Par_Operateur<int> com;
    const auto sim_de = [](const Telephone_Trouve &t) {
        // A SIM counts only when the telephone answered AT, so a reading from a silent port never
        // decides an assignment.
        return t.Teste && t.Sonde.Repond_AT ? t.Sonde.Reseau.Operateur_Sim : Aucun_Operateur;
    };
    // First pass: an operator keeps its present port when that port holds its SIM. Example:
    // actuelle Djezzy=5, with Djezzy SIMs on COM3 and COM5, gives 5.
    for (const Telephone_Trouve &t : telephones)
        if (const Operateur op = sim_de(t); op != Aucun_Operateur && actuelle[op] == t.Port.Com)
            com[op] = t.Port.Com;
    // Second pass: operators still at 0 take the first matching port in list order. With actuelle
    // Djezzy=0 the same list gives COM3.
    for (const Telephone_Trouve &t : telephones)
        if (const Operateur op = sim_de(t); op != Aucun_Operateur && com[op] == 0)
            com[op] = t.Port.Com;
    return com;
}

Par_Operateur<int> Affectation_Actuelle(const QString &dossier_programme)
{
    const IniFile ini(dossier_programme, Fichiers_Ini::Structure_Gros);
    Par_Operateur<int> com;
    for (Operateur op : Tous_Les_Operateurs)
        com[op] = ini.readInt(QStringLiteral("Parametres"), Nom_Operateur(op), 0);
    return com;
}

bool Enregistrer_Affectation(const QString &dossier_programme, const QList<Telephone_Trouve> &telephones,
                             const Par_Operateur<int> &com)
{
    QList<Port_Propose> liste;
    for (const Telephone_Trouve &t : telephones)
        liste.append(t.Port);
    // The [Ports] correspondences are written first. If that fails, Structure_Gros.ini
    // [Parametres] is left as it was.
    if (!Enregistrer_Correspondances(dossier_programme, liste, {com[Mobilis], com[Djezzy], com[Ooredoo]}))
        return false;
    IniFile ini(dossier_programme, Fichiers_Ini::Structure_Gros);
    const QString s = QStringLiteral("Parametres");
    // The && chain stops at the first failed write and returns false.
    return ini.writeInt(s, QStringLiteral("Mobilis"), com[Mobilis]) && ini.writeInt(s, QStringLiteral("Djezzy"), com[Djezzy])
        && ini.writeInt(s, QStringLiteral("Ooredoo"), com[Ooredoo]) && ini.writeInt(s, QStringLiteral("PF"), 0);
}

bool Enregistrer_Boutique(QSqlDatabase db, const QString &raison_sociale, const QString &adresse, QString *erreur)
{
    Informations_Personnelles info;
    // The particulars row is read first, so only the name and address change and the other columns
    // are written back as read.
    if (!Lire_Informations(db, &info, erreur))
        return false;
    // The values are trimmed and cut to 100 characters, the same limit the assistant's line edits
    // set.
    info.Raison_Sociale = raison_sociale.trimmed().left(100);
    info.Adresse = adresse.trimmed().left(100);
    return Enregistrer_Informations(db, info, erreur);
}

QString Lire_Second_Dossier(const QString &dossier_programme)
{
    const IniFile ini(dossier_programme, Fichiers_Ini::Parametre_Gros);
    return ini.readString(QStringLiteral("Sauvegarde"), QStringLiteral("Second_Dossier"));
}

bool Enregistrer_Second_Dossier(const QString &dossier_programme, const QString &chemin)
{
    IniFile ini(dossier_programme, Fichiers_Ini::Parametre_Gros);
    return ini.writeString(QStringLiteral("Sauvegarde"), QStringLiteral("Second_Dossier"), chemin);
}
