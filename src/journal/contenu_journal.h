#pragma once
// The rows of the journal copy with their order: every row loaded or appended (removed ones
// marked), Transfert_ID -> slot, and the slots in view sorted by a named index. Built off the
// window's thread by the background loader and swapped into the copy whole. Plain data plus
// the ordering rules the copy and the loader share.

#include "journal/filtre_journal.h"
#include "journal/ligne_transfert.h"

#include <QHash>
#include <QString>

#include <vector>

struct Ordre_Journal
{
    int cle = 12;     // sort key (Transfert_ID by default)
    bool desc = true;

    // "NAME_ASC" / "NAME_DESC" of a sortable column; false for an unknown name.
    static bool Lire(const QString &nom, Ordre_Journal *ordre);
    // Negative, zero or positive as a sorts before, with or after b on the key alone.
    int Comparer(const Ligne_Transfert &a, const Ligne_Transfert &b) const;
};

struct Contenu_Journal
{
    Lignes_Journal lignes;
    std::vector<char> supprimee;
    QHash<int, int> par_id; // Transfert_ID -> slot
    std::vector<int> vue;   // slots in view, in index order

    // A strict total order: the key, then the operation number, then the slot.
    bool Avant(const Ordre_Journal &ordre, int a, int b) const;
    // Rows that win over what was read (same Transfert_ID replaced, others appended).
    void Fusionner(std::vector<Ligne_Transfert> prioritaires);
    // Indexes every row and puts in view, sorted, those the filter accepts.
    void Preparer(const Filtre_Journal &filtre, const Ordre_Journal &ordre);
    // Puts in view, sorted, the rows the filter accepts.
    void Construire_Vue(const Filtre_Journal &filtre, const Ordre_Journal &ordre);
    // A first page: the view ends at the last of the first lues slots (the rows the server
    // sent); a merged row sorting after it belongs among rows not read yet.
    void Couper_Apres_Lues(int lues);
    // Where a row goes in the view; -1 from Position when it is not in view.
    int Position_Insertion(const Ordre_Journal &ordre, int slot) const;
    int Position(const Ordre_Journal &ordre, int slot) const;
};
