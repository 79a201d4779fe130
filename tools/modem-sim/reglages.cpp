/*
 * Parses one "cle=valeur" setting into a Reglages. Appliquer_Reglage compares the key against each
 * known name in turn. Numbers go through Qt's conversions, named values through small lookup
 * tables, and yes/no keys through Lire_Booleen; the key "sim" is handed to Reglage_Sim. An unknown
 * key and an unreadable value both return false, with a message written to *erreur.
 */
#include "reglages.h"

#include "sim_reseau.h"

#include <QLocale>
#include <QStringList>

namespace {

// Accepts only the exact spellings "1"/"oui" and "0"/"non". Anything else, such as "Oui" or
// "true", clears *ok and returns false.
bool Lire_Booleen(const QString &v, bool *ok)
{
    *ok = true;
    if (v == QLatin1String("1") || v == QLatin1String("oui"))
        return true;
    if (v == QLatin1String("0") || v == QLatin1String("non"))
        return false;
    *ok = false;
    return false;
}

} // namespace

bool Appliquer_Reglage(Reglages &r, const QString &cle, const QString &valeur, QString *erreur)
{
    // Stays true for keys that only store text (pin, batterie, menu, resultat), so those accept
    // any value, even an empty one.
    bool ok = true;
    if (cle == QLatin1String("pin")) {
        r.pin = valeur;
    } else if (cle == QLatin1String("solde")) {
        r.solde = QString(valeur).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    } else if (cle == QLatin1String("bonus")) {
        r.bonus = QString(valeur).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    } else if (cle == QLatin1String("delai_ms")) {
        r.delai_ms = valeur.toInt(&ok);
        // toInt can read "-5" without trouble, so the sign is checked separately and a negative
        // delay is refused.
        ok = ok && r.delai_ms >= 0;
    } else if (cle == QLatin1String("panne")) {
        static const struct { const char *nom; Panne p; } pannes[] = {
            {"aucune", Panne::Aucune}, {"silence", Panne::Silence}, {"ok_sans_rapport", Panne::OK_Sans_Rapport},
            {"erreur", Panne::Erreur}, {"cme100", Panne::CME_100}};
        // Only an exact lower-case name from the table sets r.panne. An unmatched value leaves the
        // previous fault in place and fails.
        ok = false;
        for (const auto &p : pannes)
            if (valeur == QLatin1String(p.nom)) {
                r.panne = p.p;
                ok = true;
            }
    } else if (cle == QLatin1String("codage")) {
        static const struct { const char *nom; Codage c; } codages[] = {
            {"texte", Codage::Texte}, {"ucs2", Codage::UCS2}, {"8bits", Codage::Huit_Bits}, {"gsm7", Codage::GSM7}};
        ok = false;
        for (const auto &c : codages)
            if (valeur == QLatin1String(c.nom)) {
                r.codage = c.c;
                ok = true;
            }
    } else if (cle == QLatin1String("hex_seulement")) {
        r.hex_seulement = Lire_Booleen(valeur, &ok);
    } else if (cle == QLatin1String("morceaux")) {
        r.morceaux = Lire_Booleen(valeur, &ok);
    } else if (cle == QLatin1String("present")) {
        r.present = Lire_Booleen(valeur, &ok);
    } else if (cle == QLatin1String("signal")) {
        r.signal = valeur.toInt(&ok);
    } else if (cle == QLatin1String("batterie")) {
        r.batterie = valeur;
    } else if (cle == QLatin1String("menu")) {
        r.menu = valeur;
    } else if (cle == QLatin1String("resultat")) {
        r.resultat = valeur;
    } else if (cle == QLatin1String("menu_solde")) {
        r.menu_solde = Lire_Booleen(valeur, &ok);
    } else if (cle == QLatin1String("occupe")) {
        r.occupe = valeur.toInt(&ok);
    } else if (cle == QLatin1String("debit_tardif")) {
        r.debit_tardif_s = valeur.toInt(&ok);
        ok = ok && r.debit_tardif_s >= 0;
    } else if (cle == QLatin1String("format_solde")) {
        // The names are the ones Service_USSD::Solde knows. An empty value is not in the list, so
        // this key cannot set the format back to empty.
        ok = QStringList{QStringLiteral("simple"), QStringLiteral("points"), QStringLiteral("virgules"), QStringLiteral("espaces"), QStringLiteral("insecables")}.contains(valeur);
        if (ok)
            r.format_solde = valeur;
    } else if (Reglage_Sim(cle, valeur, r.sim, &ok)) {
    } else {
        *erreur = QStringLiteral("clé inconnue: ") + cle;
        return false;
    }
    // Reglage_Sim returns true for its key whatever the value and leaves ok to say whether it was
    // accepted, so a bad SIM name ends here rather than at "clé inconnue".
    if (!ok)
        *erreur = QStringLiteral("valeur invalide pour ") + cle + QStringLiteral(": ") + valeur;
    return ok;
}
