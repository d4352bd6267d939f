/*
 * Builds the main frame's menus and accelerator table and supplies its toolbar layouts, from
 * constant tables of command ids and German texts. The menu tables are flat: markers among the
 * entries open and close submenus, and Fill walks them recursively into wx menus. On the way each
 * entry's text is translated, its key respelled for wx and its id moved into wx's range, while
 * IsSwitchCommand decides which entries can carry a check mark. Tables and id parameters use the
 * qel command ids; the wx objects carry the moved ones, so an id from a wx event must go through
 * FromWxId before it is compared.
 */
#include "app/ui/Menus.h"

#include <map>

#include "app/CommandIds.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

// One line of a menu: id and text; kSep a separator, kPopup opens a submenu of that text,
// kEnd closes it.
constexpr int kSep = 0, kPopup = -1, kEnd = -2;
// The text is the German original and the key for the translation, which is looked up when a menu
// is built. A menu already built therefore keeps the language it was built in. For kSep and kEnd
// the text is not read.
struct Item {
  int id;
  const char* text;
};

// The key after "\t" as wx reads it; GTK shows it in the user's language again.
wxString Label(const char* text) {
  // The whole text is translated with its key still attached, so a translation has to keep the tab
  // and the key. Only the part behind the tab is respelled below.
  wxString s = _(text);
  int tab = s.Find('\t');
  if (tab == wxNOT_FOUND) return s;
  wxString key = s.Mid(static_cast<size_t>(tab) + 1);
  // The tables write both "Strg-N" and "Strg+Z"; both must end as "Ctrl+", and "Entf" as "Del",
  // for wx to bind the key. A translation that already says "Ctrl+" passes unchanged.
  key.Replace("Strg-", "Ctrl+");
  key.Replace("Strg+", "Ctrl+");
  key.Replace("Entf", "Del");
  return s.Left(static_cast<size_t>(tab)) + "\t" + key;
}

// The same entries as the "Neu" submenu of kMenu153, without its opening and closing markers; a
// command added to one belongs in the other too.
const Item kNew153[] = {{32806, N_("Neues Projekt\tStrg-N")}, {kSep, ""}, {32865, N_("Neues &Etikett")},
                        {32861, N_("Neue &Schrift")}, {32869, N_("Neues &Logo")}, {32858, N_("Neues Gerät")},
                        {32854, N_("Neue Codestruktur")}};

// At the top level every entry must be a kPopup with its own kEnd, because CreateMainMenuBar takes
// the entry there as a menu title without looking at its id. A missing kEnd would draw the
// following menus into the one before.
const Item kMenu153[] = {
    {kPopup, N_("&Datei")},
    {kPopup, N_("&Neu")}, {32806, N_("Neues Projekt\tStrg-N")}, {kSep, ""}, {32865, N_("Neues &Etikett")},
    {32861, N_("Neue &Schrift")}, {32869, N_("Neues &Logo")}, {32858, N_("Neues Gerät")}, {32854, N_("Neue Codestruktur")}, {kEnd, ""},
    {kSep, ""}, {32807, N_("Etike&tt öffnen")}, {32841, N_("V&yNet-Etikett öffnen")}, {kSep, ""},
    {32808, N_("&Projekt öffnen\tStrg-O")}, {32812, N_("Projekt &speichern\tStrg-S")}, {32813, N_("Projekt speichern &unter...")},
    {kSep, ""}, {32862, N_("Import aus Geräten")}, {32874, N_("Export zu Geräten")},
    {32946, N_("Löschen von Ressourcen im Gerät")}, {kSep, ""},
    {kPopup, N_("&Import in Projekt")}, {32841, N_("Import von VyNet-Dateien")}, {32844, N_("Import von DeDoz-Dateien")},
    {kSep, ""}, {32927, N_("Geräte von NUX importieren")}, {32864, N_("Import aus bestehenden Projekten")}, {kSep, ""},
    {32843, N_("Import von Etiketten")}, {32840, N_("Import von GOF-Schriften")}, {32842, N_("Import von GOF-Logos")},
    {32839, N_("Import von Codestrukturen")}, {kEnd, ""},
    {kPopup, N_("&Export aus Projekt")}, {32878, N_("Previewdateien für WinPYM erzeugen")},
    {32911, N_("Standardetiketten erzeugen")}, {kEnd, ""},
    {kSep, ""}, {32809, N_("&Grundeinstellungen...")}, {57606, N_("Druckere&inrichtung...")}, {kSep, ""},
    {57616, N_("Letzte Datei")}, {kSep, ""}, {57665, N_("&Beenden")}, {kEnd, ""},
    {kPopup, N_("&Ansicht")}, {32951, N_("Fensterlayout zurücksetzen")}, {kSep, ""},
    {kPopup, N_("Symbolleisten")}, {59392, N_("&Standard")}, {kSep, ""}, {35001, N_("&Anpassen...")}, {kEnd, ""},
    {59393, N_("S&tatusbar")},
    {32897, N_("Projektansicht")}, {32898, N_("Eigenschaftenfenster")}, {32899, N_("Etikettenfenster")},
    {32901, N_("Texteditorfenster")}, {kSep, ""}, {32905, N_("Variablenübersicht")}, {32913, N_("Verwendbare Zeichen")}, {kEnd, ""},
    {kPopup, "&?"}, {57667, N_("&Hilfethemen\tF1")}, {kSep, ""}, {32967, N_("Dritt-Software")},
    {57664, N_("&Info über Qelstudio...")}, {kEnd, ""},
};

// CommandText reads this table before kMenu153, so where an id has several texts the first one
// here is the one shown. CreateFieldContextMenu finds "Ei&genschaften" by its text: renaming that
// menu means changing the search as well.
const Item kMenu256[] = {
    {kPopup, N_("&Datei")},
    {kPopup, N_("&Neu")}, {32806, N_("Neues Projekt\tStrg-N")}, {kSep, ""}, {32865, N_("Neues &Etikett")}, {32866, N_("Neues &Feld")},
    {kSep, ""}, {32861, N_("Neue &Schrift")}, {32869, N_("Neues &Logo")}, {32858, N_("Neues Gerät")},
    {32854, N_("Neue Codestruktur")}, {kEnd, ""},
    {kSep, ""}, {32808, N_("&Projekt öffnen\tStrg-O")}, {32812, N_("Projekt &speichern\tStrg-S")},
    {32813, N_("Projekt speichern &unter...")}, {kSep, ""}, {32807, N_("Etike&tt öffnen")},
    {32810, N_("Etikett speichern unter...")}, {32805, N_("Etikett im Projekt &aktualisieren")},
    {32803, N_("Etikett s&chließen")}, {kSep, ""}, {32841, N_("V&yNet-Etikett öffnen")},
    {32811, N_("Etikett als VyNet s&peichern...")}, {32829, N_("VyNet-Daten öffnen")}, {32787, N_("Daten als VyNet speichern...")},
    {kSep, ""}, {32862, N_("Import aus Geräten")}, {32874, N_("Export zu Geräten")},
    {32946, N_("Löschen von Ressourcen im Gerät")}, {kSep, ""},
    {kPopup, N_("&Import in Projekt")}, {32841, N_("Import von VyNet-Dateien")}, {32844, N_("Import von DeDoz-Dateien")},
    {kSep, ""}, {32927, N_("Geräte von NUX importieren")}, {32864, N_("Import aus bestehenden Projekten")}, {kSep, ""},
    {32843, N_("Import von Etiketten")}, {32840, N_("Import von GOF-Schriften")}, {32842, N_("Import von GOF-Logos")},
    {32839, N_("Import von Codestrukturen")}, {kEnd, ""},
    {kPopup, N_("&Export aus Projekt")}, {32878, N_("Previewdateien für WinPYM erzeugen")}, {kEnd, ""},
    {kSep, ""}, {57607, N_("&Drucken...\tStrg-P")}, {57609, N_("Seiten&ansicht")}, {kSep, ""},
    {32809, N_("&Grundeinstellungen...")}, {57606, N_("Druckere&inrichtung...")}, {kSep, ""}, {57616, N_("Letzte Datei")},
    {kSep, ""}, {57665, N_("&Beenden")}, {kEnd, ""},
    {kPopup, N_("&Bearbeiten")}, {57643, N_("&Rückgängig\tStrg+Z")}, {57644, N_("&Wiederherstellen\tStrg+Y")}, {kSep, ""},
    {57635, N_("&Ausschneiden\tStrg+X")}, {57634, N_("&Kopieren\tStrg+C")}, {57637, N_("&Einfügen\tStrg+V")}, {kSep, ""},
    {57632, N_("&Löschen\tEntf")}, {57642, N_("&Alles markieren\tStrg+A")}, {32785, N_("&Markierung aufheben")}, {kEnd, ""},
    {kPopup, N_("&Ansicht")}, {32880, N_("&Fadenkreuz")}, {32882, N_("&Grid")}, {32881, N_("Grauer &Rahmen")},
    {kPopup, N_("&Schmucketikett")}, {32884, N_("&Anzeigen")}, {32883, N_("&Laden")}, {kEnd, ""}, {kSep, ""},
    {32902, N_("Zoom &Größer")}, {32903, N_("Zoom &Kleiner")}, {32904, N_("Zoom auf &Fenstergröße")}, {32935, N_("Zoom auf 100%")},
    {kSep, ""}, {32951, N_("Fensterlayout zurücksetzen")}, {kSep, ""},
    {kPopup, N_("Symbolleisten")}, {59392, N_("&Standard")}, {kSep, ""}, {35001, N_("&Anpassen...")}, {kEnd, ""},
    {59393, N_("S&tatusbar")},
    {32897, N_("Projektansicht")}, {32898, N_("Eigenschaftenfenster")}, {32899, N_("Etikettenfenster")},
    {32901, N_("Texteditorfenster")}, {kSep, ""}, {32905, N_("Variablenübersicht")}, {kEnd, ""},
    {kPopup, N_("&Elemente")}, {32794, N_("&Neues Feld")}, {kSep, ""}, {32801, N_("&Gewichtsfeld")}, {32797, N_("&Preisfeld")},
    {32791, N_("&Datumsfeld")}, {32790, N_("&Codefeld")}, {32798, N_("Allg. &Textfeld")}, {32799, N_("Spez. T&extfeld")},
    {32795, N_("Allg. &Nummernfeld")}, {32796, N_("Spez. N&ummernfeld")}, {32793, N_("G&rafikfeld")}, {kSep, ""},
    {32800, N_("&Benutzerfeld")}, {32792, N_("&Definiere Benutzerfeld")}, {kEnd, ""},
    {kPopup, N_("Ei&genschaften")}, {32788, N_("F&eldtyp ändern")}, {kSep, ""}, {32772, N_("Ganzes Etikett um 90° drehen")},
    {kSep, ""}, {32771, N_("&90° Drehung")}, {32776, N_("&Autogröße")}, {kSep, ""},
    {kPopup, N_("Feldebene")}, {32836, N_("Eine Ebene nach vorn")}, {32837, N_("Eine Ebene nach hinten")},
    {32838, N_("Ganz nach vorn")}, {32835, N_("Ganz nach hinten")}, {kEnd, ""}, {kSep, ""},
    {kPopup, N_("&Inhaltausrichtung")}, {32769, N_("Horizontal &links")}, {32770, N_("Horizontal &rechts")},
    {32768, N_("Horizontal &mitte")}, {32775, N_("Vertikal &oben")}, {32773, N_("Vertikal &unten")}, {32774, N_("Vertikal &mitte")},
    {kEnd, ""},
    {kPopup, N_("Feld&ausrichtung")},
    {kPopup, N_("&Zueinander")}, {32778, N_("&Links ausrichten")}, {32781, N_("&Oben ausrichten")}, {32779, N_("&Rechts ausrichten")},
    {32777, N_("&Unten ausrichten")}, {kEnd, ""},
    {kPopup, N_("An &Festpunkten")}, {32826, N_("&Links ausrichten")}, {32828, N_("&Oben ausrichten")},
    {32827, N_("&Rechts ausrichten")}, {32825, N_("&Unten ausrichten")}, {kEnd, ""}, {kEnd, ""},
    {kPopup, N_("&Muster")}, {32852, N_("&Schwarz (100%)")}, {32845, N_("&Dunkelgrau (75%)")}, {32846, N_("&Grau (50%)")},
    {32849, N_("&Hellgrau (25%)")}, {32853, N_("&Weiss (0%)")}, {32850, N_("&Interleave")}, {32848, N_("H&atch")},
    {32847, N_("Gray &10")}, {32851, N_("&Raute")}, {kEnd, ""},
    {kPopup, N_("&Rahmen und Füllung des Inhalts")}, {32821, N_("&Kein Rahmen")}, {32822, N_("&Normaler Rahmen")},
    {32823, N_("&Runder Rahmen")}, {32820, N_("&Doppelter Rahmen")}, {32819, N_("D&icker Rahmen")}, {32824, N_("&Schatten")},
    {kSep, ""}, {32818, N_("Keine &Füllung")}, {32817, N_("&Invertiert")}, {32815, N_("&Grau füllen")},
    {32816, N_("S&chrift grauen")}, {32814, N_("D&urchstreichen")}, {kEnd, ""}, {kEnd, ""},
    {kPopup, N_("&Fenster")}, {57650, N_("&Überlappend")}, {57651, N_("&Nebeneinander")}, {57649, N_("Symbole an&ordnen")},
    {32926, N_("&Weitere Fenster...")}, {kEnd, ""},
    {kPopup, "&?"}, {57667, N_("&Hilfethemen\tF1")}, {kSep, ""}, {32967, N_("Dritt-Software")},
    {57664, N_("&Info über Qelstudio...")}, {kEnd, ""},
};

// The field context menu: the clipboard and the code structure, then the items of the
// label menu's "Eigenschaften".
const Item kMenu1376Head[] = {
    {57635, N_("&Ausschneiden\tStrg+X")}, {57634, N_("&Kopieren\tStrg+C")}, {57637, N_("&Einfügen\tStrg+V")},
    {57632, N_("&Löschen\tEntf")}, {kSep, ""}, {32953, N_("Codestruktur bearbeiten")}, {32956, N_("Speichern als VyNet...")},
    {kSep, ""}};

// The pane menu of a docking pane; the toolkit's own texts.
const Item kMenu1397[] = {{32921, N_("&Floating")}, {32922, N_("Doc&kable")}, {32923, N_("&Auto Hide")},
                          {32924, N_("&Hide")}};

// The first two texts repeat those of kMenu256 for the same ids and should stay equal to them.
const Item kTabMenu[] = {{32805, N_("Etikett im Projekt &aktualisieren")}, {32803, N_("Etikett s&chließen")},
                         {32966, N_("Alle anderen schließen")}};

// The label commands that show a check mark: attribute values, insert commands, the
// decorative picture and 100 %.
bool IsMarkedCommand(int id) {
  // The ranges follow the menu groups: horizontal and vertical alignment, frame and filling,
  // patterns, and the field types to insert. The gaps are deliberate in effect: 32771 and 32772
  // between the alignments are rotations, which run once and have no state, and 32792 defines a
  // user field instead of inserting one.
  return (id >= 32768 && id <= 32770) || (id >= 32773 && id <= 32775) || (id >= 32814 && id <= 32824) ||
         (id >= 32845 && id <= 32853) || (id >= 32790 && id <= 32801 && id != 32792) || id == 32866 ||
         id == 32884 || id == 32935;
}

// Items from begin up to the matching kEnd (or the end) into menu; returns past it.
template <size_t N>
size_t Fill(wxMenu* menu, const Item (&items)[N], size_t i) {
  // Stops at the kEnd of its own level only, since the recursion below consumes those of nested
  // submenus. A flat table such as kTabMenu has no kEnd and ends at N.
  while (i < N && items[i].id != kEnd) {
    const Item& it = items[i++];
    if (it.id == kSep) {
      menu->AppendSeparator();
    } else if (it.id == kPopup) {
      auto* sub = new wxMenu;
      // i already stands behind the kPopup, so the recursion starts at the submenu's first entry;
      // the + 1 steps over its kEnd. In kMenu153 "&Neu" is entry 1: Fill starts at 2, returns 9,
      // and the walk goes on at 10, the separator behind the submenu.
      i = Fill(sub, items, i) + 1;
      menu->AppendSubMenu(sub, _(it.text));
    } else if (IsSwitchCommand(it.id)) {
      // The kind is settled here, when the item is made: wx lets only a check item show a mark.
      menu->AppendCheckItem(ToWxId(it.id), Label(it.text));
    } else {
      // The item gets the moved id, for example 32806 becomes 20038.
      menu->Append(ToWxId(it.id), Label(it.text));
    }
  }
  // The index of the closing kEnd itself, or N when the table ran out; a caller that goes on
  // reading adds 1.
  return i;
}

// Collects the command texts of one table. An id already in the map keeps its text, so the order
// of the calls sets the precedence.
template <size_t N>
void Texts(std::map<int, const char*>& out, const Item (&items)[N]) {
  for (const Item& it : items) {
    // The markers are 0 and below, so separators and submenu titles never count as commands.
    if (it.id <= 0 || out.count(it.id)) continue;
    out[it.id] = it.text;
  }
}

}  // namespace

// Takes the qel id, not the moved one. The range tests rely on the ids of a group being
// consecutive; an id put between them later becomes a check item too.
bool IsSwitchCommand(int id) {
  return (id >= 32879 && id <= 32882) || IsMarkedCommand(id) || id == cmd::kViewStatusBar ||
         id == cmd::kViewToolbar || (id >= cmd::kPaneFirst && id <= cmd::kPaneLast) ||
         (id >= cmd::kPaneFloating && id <= cmd::kPaneAutoHide);
}

// The caller gets a new bar, which owns its menus and their submenus.
wxMenuBar* CreateMainMenuBar(bool labelMenu) {
  auto* bar = new wxMenuBar;
  // Generic because the two tables are arrays of different length, and Fill needs the length in
  // the type.
  auto fillBar = [bar](const auto& items) {
    const size_t n = std::size(items);
    for (size_t i = 0; i < n;) {
      const Item& top = items[i++];
      auto* menu = new wxMenu;
      // Fill returns the kEnd of this menu, so + 1 is the title of the next one, or n after the
      // last.
      i = Fill(menu, items, i) + 1;
      bar->Append(menu, _(top.text));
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

// The second half is copied out of kMenu256, so a change to "Eigenschaften" in the menu bar
// reaches the context menu by itself. The head table ends with the separator between the two
// halves.
wxMenu* CreateFieldContextMenu() {
  auto* menu = new wxMenu;
  Fill(menu, kMenu1376Head, 0);
  for (size_t i = 0; i < std::size(kMenu256); ++i)
    if (kMenu256[i].id == kPopup && wxString::FromUTF8(kMenu256[i].text) == wxString::FromUTF8("Ei&genschaften")) {
      // Starting at i + 1 leaves out the title, so the entries land directly in the context menu,
      // while "Feldebene" and the other nested groups still become submenus. The search compares
      // the German text in the table and so works in every language.
      Fill(menu, kMenu256, i + 1);
      break;
    }
  return menu;
}

wxMenu* CreatePaneMenu() {
  auto* menu = new wxMenu;
  Fill(menu, kMenu1397, 0);
  return menu;
}

wxMenu* CreateNewMenu() {
  auto* menu = new wxMenu;
  Fill(menu, kNew153, 0);
  return menu;
}

// The entries are gathered with qel ids and moved together at the end. In preview mode the editing
// keys stay out, as they have nothing to act on there.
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
  // One pass over all entries, so that a key sends the same wx id as the menu item of its command;
  // a new key must be added before this line.
  for (auto& k : keys) k.Set(k.GetFlags(), k.GetKeyCode(), ToWxId(k.GetCommand()));
  return wxAcceleratorTable(static_cast<int>(keys.size()), keys.data());
}

// Searches the two menu bar tables only: 32966 from the tab menu or 57608 from a toolbar gives an
// empty string. For 32812, "Projekt &speichern\tStrg-S" gives "Projekt speichern" when
// untranslated.
wxString CommandText(int id) {
  // The German texts kept, translated when asked: the language may change while it runs.
  static const std::map<int, const char*> texts = [] {
    // Built once, at the first call; the pointers stay valid because they point to string
    // literals.
    std::map<int, const char*> m;
    Texts(m, kMenu256);
    Texts(m, kMenu153);
    return m;
  }();
  auto it = texts.find(id);
  if (it == texts.end()) return wxString();
  wxString s = _(it->second);
  s = s.BeforeFirst('\t');
  s.Replace("&", "");
  return s;
}

// The reference is to a static table and stays valid while the program runs.
const std::vector<ToolbarDef>& ToolbarDefs(bool preview) {
  // The list order is the order of creation, not of docking: 1381 comes before 1393 but docks to
  // its right, at position 1 of row 1. No two bars share the same row and position.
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
