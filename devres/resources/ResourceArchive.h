#pragma once
// The part of a resource's archive form that follows the base record, one record per kind.
// A resource fills its record from its fields before storing and takes the fields from it
// after loading; Serialize loads all or nothing (the record is unchanged on failure).
// The values start empty: each kind sets its own initial values.
#include <cstdint>
#include <string>

#include "foundation/Archive.h"

struct TYLogoArchive {
  std::u16string fileName;
  int32_t width = 0;  // pixels
  int32_t height = 0;
  int32_t LOGOCOMPRE = 0;
  int32_t dataSize = 0;  // bytes of the file data; the data themselves stay in the file
  bool Serialize(qel::CArchive& ar);
  bool operator==(const TYLogoArchive&) const = default;
};

struct TYFontArchive {
  std::u16string fileName;
  int32_t VEKT_TBL = 0;
  std::u16string WNDFNT_NAME;
  int32_t WNDFNT_SIZE = 0;
  int32_t WNDFNT_FMT = 0;
  int32_t WNDFNT_WEIGHT = 0;
  int32_t tzaFormat = 0;  // 1 when the font file is in the Tza format
  bool Serialize(qel::CArchive& ar);
  bool operator==(const TYFontArchive&) const = default;
};

struct TYCodeArchive {
  std::u16string xml;  // the code-structure XML text
  bool Serialize(qel::CArchive& ar);
  bool operator==(const TYCodeArchive&) const = default;
};

// A label archives its layout attributes between the base record and this record, with
// this version.
inline constexpr int32_t kLabelAttrsArchiveVersion = 300;

struct TYLabelArchive {
  int32_t DEPENDENCE = 0;
  int32_t FIELD_CNT = 0;
  int32_t PRINTACTIV = 0;
  int32_t PRINTIMMED = 0;
  int32_t PRINTSENDD = 0;
  int32_t PRINTCOUNT = 0;
  std::u16string layoutXml;
  std::u16string sendLayoutXml;
  bool Serialize(qel::CArchive& ar);
  bool operator==(const TYLabelArchive&) const = default;
};

struct TYDeviceVyArchive {
  int32_t RVT = 0;
  int32_t COMMTYPE = 0;
  std::u16string RVTSTRING;
  std::u16string VYINPUT;
  std::u16string VYRECVINPUT;
  int32_t RVT_USER_CHANGE = 0;
  std::u16string SYSINIFILE;
  std::u16string NUX_NAME;
  std::u16string NUX_DEVTYPE;
  bool Serialize(qel::CArchive& ar);
  bool operator==(const TYDeviceVyArchive&) const = default;
};

struct TYDeviceQoArchive {
  std::u16string QOCOMDOWN;
  std::u16string QOEXPORT;
  std::u16string QOCOMUP;
  std::u16string QOIMPORT;
  int32_t QOIPADR = 0;
  int32_t QOUSEIPADR = 0;
  int32_t KYTSYSTEMNR = 0;
  int32_t PYM_STORE = 0;
  bool Serialize(qel::CArchive& ar);
  bool operator==(const TYDeviceQoArchive&) const = default;
};
