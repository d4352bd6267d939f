#include "transfer/FieldWidth.h"

#include "transfer/DwuGlobals.h"
#include "transfer/DwuLog.h"

uint16_t PCgetlen(uint32_t* sum, int round) {
  g_tel._Q_Nummer = 0;
  *sum = 0;
  uint16_t n = g_tel._Q_Feldanz > TAB_MAX_FIELDS ? TAB_MAX_FIELDS : g_tel._Q_Feldanz;
  for (uint16_t i = 0; i < n; ++i) {
    TabField& f = g_tel._Q_Feld[i];
    uint16_t len = f.len < 0 ? 0 : static_cast<uint16_t>(f.len);
    uint16_t w;
    switch (f.typ) {
      case TF_STRING: case TF_VARSTR: case TF_VARDATA: case TF_VARSTRUCT:
        w = (round && (len & 1)) ? static_cast<uint16_t>(len + 1) : len;
        break;
      case TF_DATUM: w = 4; break;
      case TF_GELD: case TF_INTEGER: case TF_INTBFDB: case TF_INTBFHX:
        w = len <= 4 ? 2 : (len <= 9 ? 4 : 8);
        break;
      case TF_INTBFEX:
        w = 2;
        f.opt = 1;
        break;
      default:
        g_tel._Q_Width[i] = 0;
        g_tel._Q_Nummer = EDV_ATRTYP;
        dwu_debug(1, "PCgetlen: g_tel._Q_Nummer = EDV_ATRTYP, Typ=%c\n", f.typ);
        return 4;
    }
    g_tel._Q_Width[i] = w;
    *sum += w;
  }
  return 0;
}
