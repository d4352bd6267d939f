#include "app/ui/Menus.h"

#include <map>

#include "app/CommandIds.h"

namespace qel {

namespace {

// One line of a menu: id and text; kSep a separator, kPopup opens a submenu of that text,
// kEnd closes it.
constexpr int kSep = 0, kPopup = -1, kEnd = -2;
struct Item {
  int id;
  const char* text;
};

// The key after "\t" as wx reads it; GTK shows it in the user's language again.
wxString Label(const char* text) {
  wxString s = wxString::FromUTF8(text);
  int tab = s.Find('\t');
  if (tab == wxNOT_FOUND) return s;
  wxString key = s.Mid(static_cast<size_t>(tab) + 1);
  key.Replace("Strg-", "Ctrl+");
  key.Replace("Strg+", "Ctrl+");
  key.Replace("Entf", "Del");
  return s.Left(static_cast<size_t>(tab)) + "\t" + key;
}

const Item kNew153[] = {{32806, "Neues Projekt\tStrg-N"}, {kSep, ""}, {32865, "Neues &Etikett"},
                        {32861, "Neue &Schrift"}, {32869, "Neues &Logo"}, {32858, "Neues Gerät"},
                        {32854, "Neue Codestruktur"}};

const Item kMenu153[] = {
    {kPopup, "&Datei"},
    {kPopup, "&Neu"}, {32806, "Neues Projekt\tStrg-N"}, {kSep, ""}, {32865, "Neues &Etikett"},
    {32861, "Neue &Schrift"}, {32869, "Neues &Logo"}, {32858, "Neues Gerät"}, {32854, "Neue Codestruktur"}, {kEnd, ""},
    {kSep, ""}, {32807, "Etike&tt öffnen"}, {32841, "V&yNet-Etikett öffnen"}, {kSep, ""},
    {32808, "&Projekt öffnen\tStrg-O"}, {32812, "Projekt &speichern\tStrg-S"}, {32813, "Projekt speichern &unter..."},
    {kSep, ""}, {32862, "Import aus Geräten"}, {32874, "Export zu Geräten"},
    {32946, "Löschen von Ressourcen im Gerät"}, {kSep, ""},
    {kPopup, "&Import in Projekt"}, {32841, "Import von VyNet-Dateien"}, {32844, "Import von DeDoz-Dateien"},
    {kSep, ""}, {32927, "Geräte von NUX importieren"}, {32864, "Import aus bestehenden Projekten"}, {kSep, ""},
    {32843, "Import von Etiketten"}, {32840, "Import von GOF-Schriften"}, {32842, "Import von GOF-Logos"},
    {32839, "Import von Codestrukturen"}, {kEnd, ""},
    {kPopup, "&Export aus Projekt"}, {32878, "Previewdateien für WinPYM erzeugen"},
    {32911, "Standardetiketten erzeugen"}, {kEnd, ""},
    {kSep, ""}, {32809, "&Grundeinstellungen..."}, {57606, "Druckere&inrichtung..."}, {kSep, ""},
    {57616, "Letzte Datei"}, {kSep, ""}, {57665, "&Beenden"}, {kEnd, ""},
    {kPopup, "&Ansicht"}, {32951, "Fensterlayout zurücksetzen"}, {kSep, ""},
    {kPopup, "Symbolleisten"}, {59392, "&Standard"}, {kEnd, ""}, {59393, "S&tatusbar"},
    {32897, "Projektansicht"}, {32898, "Eigenschaftenfenster"}, {32899, "Etikettenfenster"},
    {32901, "Texteditorfenster"}, {kSep, ""}, {32905, "Variablenübersicht"}, {32913, "Verwendbare Zeichen"}, {kEnd, ""},
    {kPopup, "&?"}, {57667, "&Hilfethemen\tF1"}, {kSep, ""}, {32967, "Dritt-Software"},
    {57664, "&Info über Qelstudio..."}, {kEnd, ""},
};

const Item kMenu256[] = {
    {kPopup, "&Datei"},
    {kPopup, "&Neu"}, {32806, "Neues Projekt\tStrg-N"}, {kSep, ""}, {32865, "Neues &Etikett"}, {32866, "Neues &Feld"},
    {kSep, ""}, {32861, "Neue &Schrift"}, {32869, "Neues &Logo"}, {32858, "Neues Gerät"},
    {32854, "Neue Codestruktur"}, {kEnd, ""},
    {kSep, ""}, {32808, "&Projekt öffnen\tStrg-O"}, {32812, "Projekt &speichern\tStrg-S"},
    {32813, "Projekt speichern &unter..."}, {kSep, ""}, {32807, "Etike&tt öffnen"},
    {32810, "Etikett speichern unter..."}, {32805, "Etikett im Projekt &aktualisieren"},
    {32803, "Etikett s&chließen"}, {kSep, ""}, {32841, "V&yNet-Etikett öffnen"},
    {32811, "Etikett als VyNet s&peichern..."}, {32829, "VyNet-Daten öffnen"}, {32787, "Daten als VyNet speichern..."},
    {kSep, ""}, {32862, "Import aus Geräten"}, {32874, "Export zu Geräten"},
    {32946, "Löschen von Ressourcen im Gerät"}, {kSep, ""},
    {kPopup, "&Import in Projekt"}, {32841, "Import von VyNet-Dateien"}, {32844, "Import von DeDoz-Dateien"},
    {kSep, ""}, {32927, "Geräte von NUX importieren"}, {32864, "Import aus bestehenden Projekten"}, {kSep, ""},
    {32843, "Import von Etiketten"}, {32840, "Import von GOF-Schriften"}, {32842, "Import von GOF-Logos"},
    {32839, "Import von Codestrukturen"}, {kEnd, ""},
    {kPopup, "&Export aus Projekt"}, {32878, "Previewdateien für WinPYM erzeugen"}, {kEnd, ""},
    {kSep, ""}, {57607, "&Drucken...\tStrg-P"}, {57609, "Seiten&ansicht"}, {kSep, ""},
    {32809, "&Grundeinstellungen..."}, {57606, "Druckere&inrichtung..."}, {kSep, ""}, {57616, "Letzte Datei"},
    {kSep, ""}, {57665, "&Beenden"}, {kEnd, ""},
    {kPopup, "&Bearbeiten"}, {57643, "&Rückgängig\tStrg+Z"}, {57644, "&Wiederherstellen\tStrg+Y"}, {kSep, ""},
    {57635, "&Ausschneiden\tStrg+X"}, {57634, "&Kopieren\tStrg+C"}, {57637, "&Einfügen\tStrg+V"}, {kSep, ""},
    {57632, "&Löschen\tEntf"}, {57642, "&Alles markieren\tStrg+A"}, {32785, "&Markierung aufheben"}, {kEnd, ""},
    {kPopup, "&Ansicht"}, {32880, "&Fadenkreuz"}, {32882, "&Grid"}, {32881, "Grauer &Rahmen"},
    {kPopup, "&Schmucketikett"}, {32884, "&Anzeigen"}, {32883, "&Laden"}, {kEnd, ""}, {kSep, ""},
    {32902, "Zoom &Größer"}, {32903, "Zoom &Kleiner"}, {32904, "Zoom auf &Fenstergröße"}, {32935, "Zoom auf 100%"},
    {kSep, ""}, {32951, "Fensterlayout zurücksetzen"}, {kSep, ""},
    {kPopup, "Symbolleisten"}, {59392, "&Standard"}, {kEnd, ""}, {59393, "S&tatusbar"},
    {32897, "Projektansicht"}, {32898, "Eigenschaftenfenster"}, {32899, "Etikettenfenster"},
    {32901, "Texteditorfenster"}, {kSep, ""}, {32905, "Variablenübersicht"}, {kEnd, ""},
    {kPopup, "&Elemente"}, {32794, "&Neues Feld"}, {kSep, ""}, {32801, "&Gewichtsfeld"}, {32797, "&Preisfeld"},
    {32791, "&Datumsfeld"}, {32790, "&Codefeld"}, {32798, "Allg. &Textfeld"}, {32799, "Spez. T&extfeld"},
    {32795, "Allg. &Nummernfeld"}, {32796, "Spez. N&ummernfeld"}, {32793, "G&rafikfeld"}, {kSep, ""},
    {32800, "&Benutzerfeld"}, {32792, "&Definiere Benutzerfeld"}, {kEnd, ""},
    {kPopup, "Ei&genschaften"}, {32788, "F&eldtyp ändern"}, {kSep, ""}, {32772, "Ganzes Etikett um 90° drehen"},
    {kSep, ""}, {32771, "&90° Drehung"}, {32776, "&Autogröße"}, {kSep, ""},
    {kPopup, "Feldebene"}, {32836, "Eine Ebene nach vorn"}, {32837, "Eine Ebene nach hinten"},
    {32838, "Ganz nach vorn"}, {32835, "Ganz nach hinten"}, {kEnd, ""}, {kSep, ""},
    {kPopup, "&Inhaltausrichtung"}, {32769, "Horizontal &links"}, {32770, "Horizontal &rechts"},
    {32768, "Horizontal &mitte"}, {32775, "Vertikal &oben"}, {32773, "Vertikal &unten"}, {32774, "Vertikal &mitte"},
    {kEnd, ""},
    {kPopup, "Feld&ausrichtung"},
    {kPopup, "&Zueinander"}, {32778, "&Links ausrichten"}, {32781, "&Oben ausrichten"}, {32779, "&Rechts ausrichten"},
    {32777, "&Unten ausrichten"}, {kEnd, ""},
    {kPopup, "An &Festpunkten"}, {32826, "&Links ausrichten"}, {32828, "&Oben ausrichten"},
    {32827, "&Rechts ausrichten"}, {32825, "&Unten ausrichten"}, {kEnd, ""}, {kEnd, ""},
    {kPopup, "&Muster"}, {32852, "&Schwarz (100%)"}, {32845, "&Dunkelgrau (75%)"}, {32846, "&Grau (50%)"},
    {32849, "&Hellgrau (25%)"}, {32853, "&Weiss (0%)"}, {32850, "&Interleave"}, {32848, "H&atch"},
    {32847, "Gray &10"}, {32851, "&Raute"}, {kEnd, ""},
    {kPopup, "&Rahmen und Füllung des Inhalts"}, {32821, "&Kein Rahmen"}, {32822, "&Normaler Rahmen"},
    {32823, "&Runder Rahmen"}, {32820, "&Doppelter Rahmen"}, {32819, "D&icker Rahmen"}, {32824, "&Schatten"},
    {kSep, ""}, {32818, "Keine &Füllung"}, {32817, "&Invertiert"}, {32815, "&Grau füllen"},
    {32816, "S&chrift grauen"}, {32814, "D&urchstreichen"}, {kEnd, ""}, {kEnd, ""},
    {kPopup, "&Fenster"}, {57650, "&Überlappend"}, {57651, "&Nebeneinander"}, {57649, "Symbole an&ordnen"},
    {32926, "&Weitere Fenster..."}, {kEnd, ""},
    {kPopup, "&?"}, {57667, "&Hilfethemen\tF1"}, {kSep, ""}, {32967, "Dritt-Software"},
    {57664, "&Info über Qelstudio..."}, {kEnd, ""},
};

// The field context menu: the clipboard and the code structure, then the items of the
// label menu's "Eigenschaften".
const Item kMenu1376Head[] = {
    {57635, "&Ausschneiden\tStrg+X"}, {57634, "&Kopieren\tStrg+C"}, {57637, "&Einfügen\tStrg+V"},
    {57632, "&Löschen\tEntf"}, {kSep, ""}, {32953, "Codestruktur bearbeiten"}, {32956, "Speichern als VyNet..."},
    {kSep, ""}};

const Item kTabMenu[] = {{32805, "Etikett im Projekt &aktualisieren"}, {32803, "Etikett s&chließen"},
                         {32966, "Alle anderen schließen"}};

// The label commands that show a check mark: attribute values, insert commands, the
// decorative picture and 100 %.
bool IsMarkedCommand(int id) {
  return (id >= 32768 && id <= 32770) || (id >= 32773 && id <= 32775) || (id >= 32814 && id <= 32824) ||
         (id >= 32845 && id <= 32853) || (id >= 32790 && id <= 32801 && id != 32792) || id == 32866 ||
         id == 32884 || id == 32935;
}

// Items from begin up to the matching kEnd (or the end) into menu; returns past it.
template <size_t N>
size_t Fill(wxMenu* menu, const Item (&items)[N], size_t i) {
  while (i < N && items[i].id != kEnd) {
    const Item& it = items[i++];
    if (it.id == kSep) {
      menu->AppendSeparator();
    } else if (it.id == kPopup) {
      auto* sub = new wxMenu;
      i = Fill(sub, items, i) + 1;
      menu->AppendSubMenu(sub, wxString::FromUTF8(it.text));
    } else if (IsSwitchCommand(it.id)) {
      menu->AppendCheckItem(ToWxId(it.id), Label(it.text));
    } else {
      menu->Append(ToWxId(it.id), Label(it.text));
    }
  }
  return i;
}

template <size_t N>
void Texts(std::map<int, wxString>& out, const Item (&items)[N]) {
  for (const Item& it : items) {
    if (it.id <= 0 || out.count(it.id)) continue;
    wxString s = wxString::FromUTF8(it.text);
    s = s.BeforeFirst('\t');
    s.Replace("&", "");
    out[it.id] = s;
  }
}

}  // namespace

bool IsSwitchCommand(int id) {
  return (id >= 32879 && id <= 32882) || IsMarkedCommand(id) || id == cmd::kViewStatusBar ||
         id == cmd::kViewToolbar || (id >= cmd::kPaneFirst && id <= cmd::kPaneLast);
}

wxMenuBar* CreateMainMenuBar(bool labelMenu) {
  auto* bar = new wxMenuBar;
  auto fillBar = [bar](const auto& items) {
    const size_t n = std::size(items);
    for (size_t i = 0; i < n;) {
      const Item& top = items[i++];
      auto* menu = new wxMenu;
      i = Fill(menu, items, i) + 1;
      bar->Append(menu, wxString::FromUTF8(top.text));
    }
  };
  if (labelMenu) fillBar(kMenu256);
  else fillBar(kMenu153);
  return bar;
}

wxMenu* CreateTabMenu() {
  auto* menu = new wxMenu;
  Fill(menu, kTabMenu, 0);
  return menu;
}

wxMenu* CreateFieldContextMenu() {
  auto* menu = new wxMenu;
  Fill(menu, kMenu1376Head, 0);
  for (size_t i = 0; i < std::size(kMenu256); ++i)
    if (kMenu256[i].id == kPopup && wxString::FromUTF8(kMenu256[i].text) == wxString::FromUTF8("Ei&genschaften")) {
      Fill(menu, kMenu256, i + 1);
      break;
    }
  return menu;
}

wxMenu* CreateNewMenu() {
  auto* menu = new wxMenu;
  Fill(menu, kNew153, 0);
  return menu;
}

wxAcceleratorTable CreateAccelerators(bool preview) {
  std::vector<wxAcceleratorEntry> keys;
  keys.emplace_back(wxACCEL_NORMAL, WXK_F1, cmd::kHelp);
  if (!preview) {
    keys.emplace_back(wxACCEL_ALT, WXK_BACK, cmd::kEditUndo);
    keys.emplace_back(wxACCEL_SHIFT, WXK_DELETE, cmd::kEditCut);
    keys.emplace_back(wxACCEL_CTRL, WXK_INSERT, cmd::kEditCopy);
    keys.emplace_back(wxACCEL_SHIFT, WXK_INSERT, cmd::kEditPaste);
    keys.emplace_back(wxACCEL_NORMAL, WXK_ESCAPE, cmd::kEscape);
    keys.emplace_back(wxACCEL_SHIFT, WXK_F1, cmd::kContextHelp);
    keys.emplace_back(wxACCEL_NORMAL, WXK_F6, cmd::kNextPane);
    keys.emplace_back(wxACCEL_SHIFT, WXK_F6, cmd::kPrevPane);
    // In the project's menu these have no entry; with a label window they do.
    keys.emplace_back(wxACCEL_CTRL, 'I', cmd::kImportFromDevices);
    keys.emplace_back(wxACCEL_CTRL, 'E', cmd::kExportToDevices);
    keys.emplace_back(wxACCEL_CTRL, 'P', cmd::kPrint);
    keys.emplace_back(wxACCEL_CTRL, 'Z', cmd::kEditUndo);
    keys.emplace_back(wxACCEL_CTRL, 'Y', cmd::kEditRedo);
    keys.emplace_back(wxACCEL_CTRL, 'X', cmd::kEditCut);
    keys.emplace_back(wxACCEL_CTRL, 'C', cmd::kEditCopy);
    keys.emplace_back(wxACCEL_CTRL, 'V', cmd::kEditPaste);
    keys.emplace_back(wxACCEL_NORMAL, WXK_DELETE, cmd::kEditClear);
    keys.emplace_back(wxACCEL_CTRL, 'A', cmd::kEditSelectAll);
  }
  for (auto& k : keys) k.Set(k.GetFlags(), k.GetKeyCode(), ToWxId(k.GetCommand()));
  return wxAcceleratorTable(static_cast<int>(keys.size()), keys.data());
}

wxString CommandText(int id) {
  static const std::map<int, wxString> texts = [] {
    std::map<int, wxString> m;
    Texts(m, kMenu256);
    Texts(m, kMenu153);
    return m;
  }();
  auto it = texts.find(id);
  return it == texts.end() ? wxString() : it->second;
}

const std::vector<ToolbarDef>& ToolbarDefs(bool preview) {
  static const std::vector<ToolbarDef> normal = {
      {153, 1277, {32806, 32808, 32812, 32805, 0, 32865, 32807, 0, 57608, 0, 57635, 57634, 57637, 57632, 0, 57643, 57644}, 0, 0},
      {1386, 1279, {48, 0, 32882, 32880, 32881, 32879, 0, 32884, 0, 32902, 32903, 32904, 32935}, 0, 1},
      {1381, 1271, {32852, 32845, 32846, 32849, 32853, 0, 32850, 32848, 32847, 32851}, 1, 1},
      {1393, 10653, {32821, 32822, 32823, 32820, 32819, 32824, 0, 32818, 32817, 32815, 32816, 32814}, 1, 0},
      {1382, 1272, {32769, 32768, 32770, 0, 32775, 32774, 32773}, 1, 2},
      {1379, 1269, {32779, 32778, 32781, 32777, 0, 32876, 32877, 0, 32826, 32827, 32828, 32825}, 2, 3},
      {1391, 10652, {32776, 32780, 0, 32771, 32772}, 1, 3},
      {1385, 1276, {32862, 32874, 0, 32861, 32869, 32854, 32858}, 2, 0},
      {1380, 1270, {32794, 0, 32801, 32797, 32791, 32790, 32798, 32799, 32795, 32796, 32793, 0, 32800}, 2, 1},
      {1392, 10654, {32836, 32837, 32838, 32835}, 2, 2},
  };
  static const std::vector<ToolbarDef> print = {{1383, 1274, {57607}, 0, 0}};
  return preview ? print : normal;
}

}  // namespace qel
