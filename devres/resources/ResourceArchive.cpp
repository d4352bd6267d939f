#include "devres/resources/ResourceArchive.h"

using qel::CArchive;
using qel::SerializeRecord;

bool TYLogoArchive::Serialize(CArchive& ar) {
  return SerializeRecord(ar, *this, [](CArchive& a, TYLogoArchive& r) {
    a.Io(r.fileName);
    a.Io(r.width);
    a.Io(r.height);
    a.Io(r.LOGOCOMPRE);
    a.Io(r.dataSize);
  });
}

bool TYFontArchive::Serialize(CArchive& ar) {
  return SerializeRecord(ar, *this, [](CArchive& a, TYFontArchive& r) {
    a.Io(r.fileName);
    a.Io(r.VEKT_TBL);
    a.Io(r.WNDFNT_NAME);
    a.Io(r.WNDFNT_SIZE);
    a.Io(r.WNDFNT_FMT);
    a.Io(r.WNDFNT_WEIGHT);
    a.Io(r.tzaFormat);
  });
}

bool TYCodeArchive::Serialize(CArchive& ar) {
  return SerializeRecord(ar, *this, [](CArchive& a, TYCodeArchive& r) { a.Io(r.xml); });
}

bool TYLabelArchive::Serialize(CArchive& ar) {
  return SerializeRecord(ar, *this, [](CArchive& a, TYLabelArchive& r) {
    a.Io(r.DEPENDENCE);
    a.Io(r.FIELD_CNT);
    a.Io(r.PRINTACTIV);
    a.Io(r.PRINTIMMED);
    a.Io(r.PRINTSENDD);
    a.Io(r.PRINTCOUNT);
    a.Io(r.layoutXml);
    a.Io(r.sendLayoutXml);
  });
}

bool TYDeviceVyArchive::Serialize(CArchive& ar) {
  return SerializeRecord(ar, *this, [](CArchive& a, TYDeviceVyArchive& r) {
    a.Io(r.RVT);
    a.Io(r.COMMTYPE);
    a.Io(r.RVTSTRING);
    a.Io(r.VYINPUT);
    a.Io(r.VYRECVINPUT);
    a.Io(r.RVT_USER_CHANGE);
    a.Io(r.SYSINIFILE);
    a.Io(r.NUX_NAME);
    a.Io(r.NUX_DEVTYPE);
  });
}

bool TYDeviceQoArchive::Serialize(CArchive& ar) {
  return SerializeRecord(ar, *this, [](CArchive& a, TYDeviceQoArchive& r) {
    a.Io(r.QOCOMDOWN);
    a.Io(r.QOEXPORT);
    a.Io(r.QOCOMUP);
    a.Io(r.QOIMPORT);
    a.Io(r.QOIPADR);
    a.Io(r.QOUSEIPADR);
    a.Io(r.KYTSYSTEMNR);
    a.Io(r.PYM_STORE);
  });
}
