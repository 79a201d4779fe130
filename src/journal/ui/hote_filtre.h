#pragma once
// What the filter window needs from the window that shows the journal: the journal copy it
// filters, the window to come back to, and a word when the filter opens or closes.

class QWidget;
class Transfert;

class Hote_Filtre
{
public:
    virtual ~Hote_Filtre() = default;
    virtual QWidget &Fenetre_Journal() = 0;
    virtual Transfert &Journal() = 0;
    virtual void Definir_Filtre_Ouvert(bool ouvert) = 0;
};
