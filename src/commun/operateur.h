#pragma once
// The three mobile operators and the rule that reads a number's operator from its second
// digit. Masked numbers (second digit 2, 3 or 4) belong to Ooredoo, Mobilis and Djezzy.

#include <QString>

#include <array>
#include <cstddef>

enum Operateur {
    Aucun_Operateur = 0,
    Ooredoo = 5,
    Mobilis = 6,
    Djezzy = 7,
};

inline constexpr Operateur Tous_Les_Operateurs[] = {Mobilis, Djezzy, Ooredoo};

// One T per operator, indexed by Operateur and iterated in the order of Tous_Les_Operateurs.
// Indexing with Aucun_Operateur is a programming fault (asserted in debug builds).
template<class T>
class Par_Operateur
{
public:
    // Value-initialised: numbers and pointers start at zero, classes by their default constructor.
    Par_Operateur() : m_valeurs() {}

    static constexpr std::size_t Rang(Operateur op)
    {
        switch (op) {
        case Mobilis: return 0;
        case Djezzy: return 1;
        case Ooredoo: return 2;
        default: break;
        }
        Q_ASSERT_X(false, "Par_Operateur", "no operator");
        return 0;
    }

    T &operator[](Operateur op) { return m_valeurs[Rang(op)]; }
    const T &operator[](Operateur op) const { return m_valeurs[Rang(op)]; }

    auto begin() { return m_valeurs.begin(); }
    auto end() { return m_valeurs.end(); }
    auto begin() const { return m_valeurs.begin(); }
    auto end() const { return m_valeurs.end(); }

private:
    std::array<T, 3> m_valeurs;
};

// Operator of a ten-digit number from its second digit; Aucun_Operateur when unknown.
inline Operateur Operateur_Du_Numero(const QString &numero)
{
    if (numero.size() < 2)
        return Aucun_Operateur;
    switch (numero.at(1).unicode()) {
    case '5': case '2': return Ooredoo;
    case '6': case '3': return Mobilis;
    case '7': case '4': return Djezzy;
    default: return Aucun_Operateur;
    }
}

inline QString Nom_Operateur(Operateur op)
{
    switch (op) {
    case Ooredoo: return QStringLiteral("Ooredoo");
    case Mobilis: return QStringLiteral("Mobilis");
    case Djezzy: return QStringLiteral("Djezzy");
    default: return QString();
    }
}
