/*
 * Filters and orders a loaded copy of journal rows. lignes holds rows by slot, par_id maps each
 * Transfert_ID to its slot, supprimee flags slots, and vue lists the slots that pass the filter,
 * in display order. After a load, Fusionner lays the caller's priority rows over the loaded ones,
 * then Preparer rebuilds par_id and supprimee and calls Construire_Vue. Couper_Apres_Lues trims a
 * first page. Position_Insertion and Position search vue by binary search with Avant, so they need
 * vue to be in the order Avant gives.
 */
#include "journal/contenu_journal.h"

#include <algorithm>

namespace {

// Stored in Ordre_Journal::cle and cast back with Cle(...).
enum Cle {
    Cle_Nom_Du_User,
    Cle_Mode_ID,
    Cle_Nom,
    Cle_Numero,
    Cle_Montant,
    Cle_Date_Heure,
    Cle_Ancien,
    Cle_Nouveau,
    Cle_Difference,
    Cle_Status,
    Cle_Message,
    Cle_Payee,
    Cle_Transfert_ID,
};

struct Index_Nomme
{
    const char *nom;
    Cle cle;
};

// Index names without their _ASC or _DESC suffix, matched in upper case by Ordre_Journal::Lire.
// OPERATEUR_CALCULE also sorts by the number, and IMAGE sorts by the paid flag.
constexpr Index_Nomme index_nommes[] = {
    {"NOM_DU_USER_CALCULE", Cle_Nom_Du_User}, {"MODE_CALCULE", Cle_Mode_ID},
    {"NOM_CALCULE", Cle_Nom},                 {"CORRESPONDANT_NUM", Cle_Numero},
    {"MONTANT_TRANSFERT", Cle_Montant},       {"DATE_HEURE_CALCULE", Cle_Date_Heure},
    {"ANCIEN_CREDIT", Cle_Ancien},            {"NOUVEAU_CREDIT", Cle_Nouveau},
    {"DIFFERENCE_CREDIT", Cle_Difference},    {"STATUS_CALCULE", Cle_Status},
    {"MESSAGE_TRANSFERT", Cle_Message},       {"OPERATEUR_CALCULE", Cle_Numero},
    {"IMAGE", Cle_Payee},                     {"TRANSFERT_ID", Cle_Transfert_ID},
};

template <typename T>
int cmp(const T &a, const T &b)
{
    // Uses only operator< and gives -1, 0 or 1.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Missing values sort first.
int cmp_opt(const std::optional<double> &a, const std::optional<double> &b)
{
    // Example: an absent value against 5.0 gives cmp(false, true) = -1, so it comes first when
    // ascending; two absent values are equal.
    if (!a || !b)
        return cmp(bool(a), bool(b));
    return cmp(*a, *b);
}

int cmp_texte(const QString &a, const QString &b)
{
    // Brought down to -1, 0 or 1, since QString::compare returns any int carrying the sign.
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

bool Ordre_Journal::Lire(const QString &nom, Ordre_Journal *ordre)
{
    // Example: "montant_transfert_desc" becomes MONTANT_TRANSFERT, descending. A name with neither
    // suffix, or with an unknown base, returns false and leaves *ordre untouched.
    QString base = nom.toUpper();
    bool desc;
    if (base.endsWith(QLatin1String("_DESC"))) {
        desc = true;
        base.chop(5);
    } else if (base.endsWith(QLatin1String("_ASC"))) {
        desc = false;
        base.chop(4);
    } else {
        return false;
    }
    for (const Index_Nomme &i : index_nommes) {
        if (base == QLatin1String(i.nom)) {
            ordre->cle = i.cle;
            ordre->desc = desc;
            return true;
        }
    }
    return false;
}

int Ordre_Journal::Comparer(const Ligne_Transfert &a, const Ligne_Transfert &b) const
{
    switch (Cle(cle)) {
    case Cle_Nom_Du_User: return cmp_texte(a.Nom_Du_User_Calcule, b.Nom_Du_User_Calcule);
    case Cle_Mode_ID: return cmp(a.Mode_ID, b.Mode_ID);
    case Cle_Nom: return cmp_texte(a.Nom_Calcule, b.Nom_Calcule);
    case Cle_Numero: return cmp(a.Correspondant_Num, b.Correspondant_Num);
    case Cle_Montant: return cmp(a.Montant_Transfert, b.Montant_Transfert);
    case Cle_Date_Heure: {
        const int c = cmp(a.Date, b.Date);
        return c != 0 ? c : cmp(a.Heure, b.Heure);
    }
    case Cle_Ancien: return cmp_opt(a.Ancien_Credit, b.Ancien_Credit);
    case Cle_Nouveau: return cmp_opt(a.Nouveau_Credit, b.Nouveau_Credit);
    case Cle_Difference: return cmp_opt(a.Difference_Credit, b.Difference_Credit);
    case Cle_Status: return cmp(a.Status, b.Status);
    case Cle_Message: return cmp_texte(a.Message_Transfert, b.Message_Transfert);
    case Cle_Payee: return cmp(a.Operation_Payee.value_or(0), b.Operation_Payee.value_or(0));
    // Equal here, so Avant's tie-break on Transfert_ID alone decides the order.
    case Cle_Transfert_ID: return 0;
    }
    return 0;
}

bool Contenu_Journal::Avant(const Ordre_Journal &ordre, int a, int b) const
{
    const Ligne_Transfert &la = lignes[size_t(a)];
    const Ligne_Transfert &lb = lignes[size_t(b)];
    // Ties fall to Transfert_ID and then to the slot, so two distinct slots never compare equal
    // and the order is strict. desc reverses the whole result, tie-breaks included, just as trier
    // does.
    int c = ordre.Comparer(la, lb);
    if (c == 0)
        c = cmp(la.Transfert_ID, lb.Transfert_ID);
    if (c == 0)
        c = cmp(a, b);
    return ordre.desc ? c > 0 : c < 0;
}

void Contenu_Journal::Fusionner(std::vector<Ligne_Transfert> prioritaires)
{
    if (prioritaires.empty())
        return;
    QHash<int, size_t> position;
    for (size_t i = 0; i < prioritaires.size(); ++i)
        position.insert(prioritaires[i].Transfert_ID, i);
    std::vector<char> pris(prioritaires.size(), 0);
    // A loaded row whose id is among the priority rows is overwritten in its own slot. Priority
    // rows that match no loaded row are added at the end, in their order.
    for (Ligne_Transfert &l : lignes) {
        const auto it = position.constFind(l.Transfert_ID);
        if (it != position.constEnd()) {
            l = prioritaires[*it];
            pris[*it] = 1;
        }
    }
    for (size_t i = 0; i < prioritaires.size(); ++i)
        if (!pris[i])
            lignes.push_back(std::move(prioritaires[i]));
}

void Contenu_Journal::Preparer(const Filtre_Journal &filtre, const Ordre_Journal &ordre)
{
    // Every slot starts out not removed. par_id is rebuilt because Fusionner may have added slots.
    supprimee.assign(lignes.size(), 0);
    par_id.clear();
    par_id.reserve(qsizetype(lignes.size()));
    for (int i = 0; i < int(lignes.size()); ++i)
        par_id.insert(lignes[size_t(i)].Transfert_ID, i);
    Construire_Vue(filtre, ordre);
}

namespace {

// A row's sort key taken out of the row once: the sort then compares small records in one
// array instead of reaching into every row at each comparison.
struct Cle_Nombre
{
    // The key as two numbers: day then time for a date, presence then value for an optional value;
    // otherwise b stays 0.
    double a;
    double b;
    int id;
    int slot;
};

struct Cle_Texte
{
    QString texte; // case-folded where the order ignores case
    int id;
    int slot;
};

// cles is built from vue in vue's order, so on the early return vue already holds the sorted
// order, and after the sort the slots are written back in place.
template <typename K, typename F>
void trier(std::vector<int> &vue, bool desc, std::vector<K> cles, F comparer_cle)
{
    const auto avant = [&](const K &x, const K &y) {
        int c = comparer_cle(x, y);
        if (c == 0)
            c = cmp(x.id, y.id);
        if (c == 0)
            c = cmp(x.slot, y.slot);
        return desc ? c > 0 : c < 0;
    };
    // The server usually sent them in this order already.
    if (std::is_sorted(cles.begin(), cles.end(), avant))
        return;
    std::sort(cles.begin(), cles.end(), avant);
    for (size_t i = 0; i < cles.size(); ++i)
        vue[i] = cles[i].slot;
}

} // namespace

void Contenu_Journal::Construire_Vue(const Filtre_Journal &filtre, const Ordre_Journal &ordre)
{
    vue.clear();
    vue.reserve(lignes.size());
    for (int i = 0; i < int(lignes.size()); ++i)
        if (!supprimee[size_t(i)] && filtre.Accepte(lignes[size_t(i)]))
            vue.push_back(i);
    // Zero or one row needs no sort.
    if (vue.size() < 2)
        return;

    const Cle cle = Cle(ordre.cle);
    // Names and messages are case-folded, so the case-sensitive compare below ignores case; the
    // number is compared as it is.
    const bool texte = cle == Cle_Nom_Du_User || cle == Cle_Nom || cle == Cle_Numero || cle == Cle_Message;
    if (texte) {
        std::vector<Cle_Texte> cles;
        cles.reserve(vue.size());
        for (const int slot : vue) {
            const Ligne_Transfert &l = lignes[size_t(slot)];
            QString t;
            switch (cle) {
            case Cle_Nom_Du_User: t = l.Nom_Du_User_Calcule.toCaseFolded(); break;
            case Cle_Nom: t = l.Nom_Calcule.toCaseFolded(); break;
            case Cle_Message: t = l.Message_Transfert.toCaseFolded(); break;
            default: t = l.Correspondant_Num; break;
            }
            cles.push_back({std::move(t), l.Transfert_ID, slot});
        }
        trier(vue, ordre.desc, std::move(cles), [](const Cle_Texte &x, const Cle_Texte &y) {
            const int c = QString::compare(x.texte, y.texte, Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        });
        return;
    }
    std::vector<Cle_Nombre> cles;
    cles.reserve(vue.size());
    // Example: an absent value gives (0,0) and 12.5 gives (1,12.5), so any absent value comes
    // before every present one, even a negative one, as in cmp_opt.
    const auto option = [](const std::optional<double> &v) { return std::pair<double, double>(v ? 1 : 0, v.value_or(0)); };
    for (const int slot : vue) {
        const Ligne_Transfert &l = lignes[size_t(slot)];
        std::pair<double, double> k{0, 0};
        switch (cle) {
        case Cle_Mode_ID: k.first = Valeur_Stockee(l.Mode_ID); break;
        case Cle_Montant: k.first = l.Montant_Transfert; break;
        case Cle_Date_Heure:
            // An empty date or time sorts before any other, as QDate and QTime compare.
            k.first = l.Date.isValid() ? double(l.Date.toJulianDay()) : -1e300;
            k.second = l.Heure.isValid() ? double(l.Heure.msecsSinceStartOfDay()) : -1;
            break;
        case Cle_Ancien: k = option(l.Ancien_Credit); break;
        case Cle_Nouveau: k = option(l.Nouveau_Credit); break;
        case Cle_Difference: k = option(l.Difference_Credit); break;
        case Cle_Status: k.first = Valeur_Stockee(l.Status); break;
        case Cle_Payee: k.first = l.Operation_Payee.value_or(0); break;
        // Other keys leave (0,0), so only the tie-breaks order the rows.
        default: break;
        }
        cles.push_back({k.first, k.second, l.Transfert_ID, slot});
    }
    trier(vue, ordre.desc, std::move(cles), [](const Cle_Nombre &x, const Cle_Nombre &y) {
        const int c = cmp(x.a, y.a);
        return c != 0 ? c : cmp(x.b, y.b);
    });
}

// Keeps vue up to the last position holding a slot below lues, that is, a row of the page read.
// Example: lues 3 and vue {0,5,1,4,2,6}: the last such slot is 2 at position 4, so vue becomes
// {0,5,1,4,2}. Priority slots sorted before that point stay.
void Contenu_Journal::Couper_Apres_Lues(int lues)
{
    size_t fin = 0;
    for (size_t p = 0; p < vue.size(); ++p)
        if (vue[p] < lues)
            fin = p + 1;
    vue.resize(fin);
}

// The first position whose slot does not come before slot under Avant, which is where that row
// belongs in vue.
int Contenu_Journal::Position_Insertion(const Ordre_Journal &ordre, int slot) const
{
    const auto it = std::lower_bound(vue.begin(), vue.end(), slot,
                                     [&](int a, int b) { return Avant(ordre, a, b); });
    return int(it - vue.begin());
}

int Contenu_Journal::Position(const Ordre_Journal &ordre, int slot) const
{
    // -1 when the slot is not found where its order places it, for example when it was filtered
    // out.
    const int p = Position_Insertion(ordre, slot);
    return p < int(vue.size()) && vue[size_t(p)] == slot ? p : -1;
}
