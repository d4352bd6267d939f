#pragma once
// CLabel: one label in memory — its attributes, its fields in layers (the head is the
// bottom layer), the selection, its guide lines, the command history through which every
// edit is made undoable, and the engine side that renders each field as the device prints
// it into the label's composed 1-bit bitmap.
#include <cstdint>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "codes/fielddb/DbLayoutFields.h"
#include "codes/fielddb/LabelFieldQuery.h"
#include "label/CommandList.h"
#include "label/DeviceLayoutRegistry.h"
#include "label/FieldGrid.h"
#include "label/LabelHost.h"
#include "label/LayoutField.h"
#include "label/LayoutFieldOwner.h"

// The project resource of a label (devres/, above this layer).
class CHalvornLabel;

namespace qel {

class CArchive;
class CClipboard;
class CLabelFile;
class CProgressControl;
class CTableTextFile;
class CVyNetCommands;
struct LabelFileError;
struct TYVyNetPrintOptions;

// The clipboard format of copied fields.
inline constexpr std::u16string_view kLabelFieldsClipboardFormat = u"Qelstudio";

// What a label needs of the combination it belongs to: its variable database, its code
// structures and its character-size table. The application fills it; none of it is owned.
class CLabelEnvironment {
 public:
  virtual ~CLabelEnvironment() = default;
  virtual CDbLayoutFields* GetFieldDatabase() const = 0;
  virtual CCodeStructureSource* GetCodeStructureManager() const = 0;
  // The 28-byte records of the character-size table and their count; none without table.
  // The engine keeps the address while a label context lives.
  virtual const std::uint8_t* GetSizeTable(int* count) const = 0;
  // The label's resolution or sub-model changed; true when the combination rebuilt its
  // device resources (the label then builds its engine side again).
  virtual bool OnLabelAttrsChanged(const CLayoutAttrs&) { return false; }
  // The family of the combination; 0 when it has none.
  virtual DeviceType GetDeviceType() const { return 0; }
  // The child list: labels made without a combination register with the current one.
  virtual void AddChild(CLabel*) {}
  // True when the label was in the list and is removed.
  virtual bool RemoveChild(CLabel*) { return false; }
};

// A 1-bit bitmap of our own: rows of `stride` bytes, top row first, the highest bit the
// leftmost dot; a set bit is a printed dot.
struct LabelBitmap {
  int width = 0, height = 0, stride = 0;
  std::vector<std::uint8_t> bits;

  void Resize(int w, int h);
  void Clear() { std::fill(bits.begin(), bits.end(), 0); }
  bool Dot(int x, int y) const { return bits[y * stride + x / 8] & (0x80 >> (x % 8)); }
  // Clears the rectangle, or ORs the same rectangle of `from` into it; clipped to the bitmap.
  void ClearRect(const Rect& r);
  void OrRect(const LabelBitmap& from, const Rect& r);
};

// Reasons CreateDeviceLayout fails.
enum class DeviceLayoutParams { kOk, kNoSizeTable, kUnknownType };

class CLabel : public CLabelModel, public CLabelFieldQuery, public CTrackerListener, public CDeviceLayoutHolder {
 public:
  // A Ry label shares the combination's variables; any other keeps a copy of its own.
  CLabel(DeviceType type, CLabelEnvironment* environment);
  // A label of these attributes, its engine side built at once.
  CLabel(const CLayoutAttrs& attrs, CLabelEnvironment* environment);
  // A label of the current combination (registered with it), of its type unless attributes
  // are given, owned by the document; with attributes the engine side is built at once.
  CLabel(const CLayoutAttrs* attrs, CLabelDocument* document);
  CLabel(const CLabel&) = delete;
  CLabel& operator=(const CLabel&) = delete;
  ~CLabel() override;

  void Undo(CCommand* command) override;
  void Redo(CCommand* command) override;

  // The field owner's side.
  CLayoutFieldVar* FindVariable(VariableId id) const override;
  const CLayoutAttrs& GetLayoutAttrs() const override { return m_attrs; }
  LayLabel* GetDeviceLayout() const override { return m_engineLabel; }
  void SelectDeviceCodePage() const override;
  std::int32_t GetFontHeight(int font) const override;
  CCodeStructureSource* GetCodeStructureManager() const override;
  int FillContentList(CCedListFieldData* list) const override;
  int ApplyTexts(const CCedListFieldData* list) override;
  void RenderFields(bool updateContents) override;
  void InvalidateViews() override {
    if (m_document) m_document->InvalidateViews(nullptr);
  }
  void OnFieldRectChanged(CLayoutField& field) override;
  void OnFieldSelectionChanged(CLayoutField& field) override;

  // The field list.
  void ApplyLayoutAttrs(const CLayoutAttrs& attrs) override { m_attrs = attrs; }
  int GetFieldCount(bool visibleOnly) const override;
  int GetFieldIndex(const CLayoutField* field) const override;
  bool InsertField(int index, std::unique_ptr<CLayoutField>& field) override;
  std::unique_ptr<CLayoutField> RemoveFieldAt(int index) override;
  // Out of the list without touching the list-changed flag; none when absent.
  std::unique_ptr<CLayoutField> RemoveField(CLayoutField* field);
  bool SetFieldLayer(int from, int to) override;
  void SetFieldListChanged() override { m_fieldListChanged = true; }
  CLayoutField* GetFieldAt(int index) const;

  // Selection and queries; rectangles and points in dots.
  void SelectField(CLayoutField* field, bool select);
  CLayoutField* FieldFromPoint(int x, int y) const;
  void SelectAll(bool select);
  void SelectOnly(CLayoutField* field) override;
  // mode 0: only the fields inside; 1: add them; 2: deselect them. True when any lay inside.
  bool SelectFieldsInRect(const Rect& dots, int mode);
  Rect GetSelectionRect() const override;
  Rect GetLabelRectDots() const override { return CLabelModel::GetLabelRectDots(); }
  std::int32_t MicrometresToDots(MicrometreCoord length) const override { return CLabelModel::MicrometresToDots(length); }
  bool HasMultiSelection() const;
  CLayoutField* GetFirstSelectedField() const;
  // The visible fields whose dot rectangle overlaps `dots`, in list order (bottom first).
  std::vector<CLayoutField*> GetFieldsOverlapping(const Rect& dots) const;
  int GetFieldList(std::vector<CLayoutField*>& list, bool selectedOnly, bool withHidden) const;
  // Appends the visible fields of the variable; the number of visible fields of the label.
  int GetFieldsOfVariable(std::vector<CLayoutField*>& list, VariableId id) const;
  CLayoutField* FindFieldOfVariable(VariableId id) const;
  bool HasVisibleFieldOfVariable(VariableId id) const override { return FindFieldOfVariable(id) != nullptr; }
  // A visible field of the kind uses the resource: texts by their font, barcodes by the
  // code structure of their variable, logos by their logo number.
  bool IsResourceUsed(LayFieldKind kind, std::uint32_t number) const;
  // The first selected field's attributes and capabilities; an attribute where a further
  // selected field differs becomes ATTR_MIXED, the capabilities are ANDed.
  void GetSelectionAttrs(CLayoutFieldCaps& caps, CLayoutFieldAttrs& attrs) const;
  // The dot rectangles of the visible ZEV logos and UV-filter strips, in list order.
  void GetTtiFieldRects(std::vector<Rect>& zev, std::vector<Rect>& strip) const;
  // Before the first field of the list whose left (1) or top (2) edge lies beyond the
  // field's, else at the end.
  void InsertSortedByPosition(std::vector<CLayoutField*>& list, CLayoutField* field, int orientation) const;
  // Read and cleared by the view's field list.
  bool TakeFieldListChanged() { return std::exchange(m_fieldListChanged, false); }
  bool TakeSelectionChanged() { return std::exchange(m_selectionChanged, false); }

  // The attributes in dots.
  Size GetLabelSizeDots() const { return m_attrs.GetLabelSizeDots(); }
  Rect GetSizeRectDots() const { return m_attrs.GetSizeRectDots(); }
  Size SizeMicrometresToDots(Size s) const { return {MicrometresToDots(s.cx), MicrometresToDots(s.cy)}; }
  Size SizeDotsToMicrometres(Size s) const { return {DotsToMicrometres(s.cx), DotsToMicrometres(s.cy)}; }

  // Lengthens the label to `millimetres` (never shortens it): the article text grows by
  // the difference and every field from its old bottom edge on moves down. False for 0 or
  // without a visible article text.
  bool ExtendLabelLength(std::int32_t millimetres);

  // ---- Exchange and variable lookups (label/LabelExchange.cpp). The device formats lie
  // above the model: without the exchange installed (CLabelExchange) those operations
  // answer false. Every lookup answers none or 0 without a field database.
  // Starts the label from a layout of the standard catalogue.
  bool ApplyStdLayout(DotsPerMetre resolution, int index, int variant);
  // Empty the list, then the variables (groups) of the label's type; their number.
  int ListVariables(std::vector<CLayoutFieldVar*>* list) const;
  int ListGroups(std::vector<CVarFieldGroup*>* list) const;
  CLayoutFieldVar* FindVariableByVyNetCode(std::uint16_t code) const;
  // The generic variable (900 and up) of a LayFieldKind.
  CLayoutFieldVar* FindVariableByKind(int kind) const;
  // Over every device type.
  CLayoutFieldVar* FindVariableById(VariableId id) const;
  CLayoutFieldVar* FindFirstInGroup(FieldGroupId group) const;
  // Every visible field takes its content anew (no render).
  void UpdateFieldContents();
  // A database of the label's own: a copy of the one it uses, else the shipped one of its
  // type. The combination's stays where it is.
  void CreateOwnFieldDatabase();

  bool ExportVyNet(CVyNetCommands& commands, int writerMode, bool withData, bool withEx, std::uint16_t programVersion,
                   DeviceType target, const TYVyNetPrintOptions* print, CProgressControl* progress);
  bool ExportVyNetData(CVyNetCommands& commands, std::uint16_t programVersion, CProgressControl* progress);
  // The label as a VyNet file for program 2000; the file is replaced whole or left as it was.
  bool SaveVyNetFile(const std::u16string& path, bool withData);
  // The layout read, the label lengthened to the length read, every field clipped to the
  // label, the contents refreshed and the engine side rebuilt.
  bool ReadVyNetLayout(CVyNetCommands& commands, CProgressControl* progress);
  bool LoadVyNetDataFile(const std::u16string& path, CProgressControl* progress, bool showResult);
  // Asks for the data file, starting at the one chosen last (remembered before the load).
  bool LoadVyNetDataFileDlg(CProgressControl* progress);
  // ETST and FOST records of the table-text form into the two files; both are written.
  bool ExportQoTables(int form, bool narrow, CTableTextFile* etst, CTableTextFile* fost, CProgressControl* progress);

  // Label XML: the "LAYOUT" markup, a label XML file, and the label filled from markup.
  bool GetXml(std::u16string* text) const;
  bool SaveXmlFile(const std::u16string& path) const;
  // The document, when there is one, is marked unmodified; with bRebuild the engine side is
  // built again whatever the reader answered.
  bool LoadFromXml(const std::u16string& text, bool bRebuild);

  // The selected fields as a clipboard record, top layer first (storing), or such a record
  // pasted below the label's fields and selected (loading). A record is read whole before
  // any of it is pasted: a short, oversized or damaged one is refused (false) and leaves
  // the label and its selection as they were. A field whose variable the label lacks ends
  // the paste there (the record has no length to skip it by): the fields before it stay,
  // the result is false. Pasting is not undoable.
  bool CopySelection(CArchive& archive);
  // Through a clipboard under kLabelFieldsClipboardFormat; false with nothing selected or
  // nothing of the format on the clipboard.
  bool CopySelectionToClipboard(CClipboard& clipboard);
  bool PasteFromClipboard(CClipboard& clipboard);
  // A rectangle (micrometres) of another label or a file brought onto this label: its part
  // inside the label; one that lies wholly outside keeps its size, at most the label's, and
  // is moved inside. Never empty or turned inside out for a label with an area.
  Rect ClipRectToLabel(const Rect& micrometres) const;
  // Every visible field's rectangle so; for labels read from device formats.
  void ClipFieldsToLabel();

  // Binds the fields to the variables of the new type (the combination's for Ry, else a
  // database of the label's own from the shipped file); fields whose variable the type lacks
  // are deleted, hidden ones too. The history is cleared: its commands may name deleted
  // fields or variables of the old database. The number of fields deleted. The engine side
  // stays as it is until CreateDeviceLayout.
  int ChangeDeviceType(DeviceType type);
  // The label's variables: its own database, else the combination's.
  CDbLayoutFields* GetFieldDatabase() const;

  // The picture the view may show behind the layout, and whether it does.
  void SetDecorativeLabelFile(std::u16string path) {
    m_decorativeFile = std::move(path);
    if (m_document) m_document->SetModified(true);
  }
  const std::u16string& GetDecorativeLabelFile() const { return m_decorativeFile; }
  void SetShowDecorativeLabel(int show) {
    m_showDecorative = show;
    if (m_document) m_document->SetModified(true);
  }
  int GetShowDecorativeLabel() const { return m_showDecorative; }

  // The centres of the grid's 2 x 2 dot marks, row by row, edges included; none in a
  // preview run, with the grid off or a grid narrower than a dot.
  std::vector<Point> GetGridMarks() const;

  // The view's events for the fields' trackers.
  void DrawTrackers(CDrawContext* dc, CLabelView* view);
  void TrackFields(const CQelTracker* dragged, int hit, const Rect* trackRect) override;
  void ResetDrawnRects() override;
  // The first field from the bottom whose tracker answers, and its handle code; -1 for none.
  int HitTestTrackers(int x, int y, CLayoutField** field) const;
  bool SetTrackerCursor(CLabelView* view, int hit) const;
  void ResetTrackers(CLabelView* view);

  // Guide lines: orientation 1 vertical (x), 2 horizontal (y); kept ascending.
  const std::vector<std::int32_t>* GetGuideLines(int orientation) const;
  // Removes every line at `from`, then adds one at `to` unless it is -1.
  void MoveGuideLine(int orientation, std::int32_t to, std::int32_t from);

  // The command history: commands are added under a group and carried out group by group.
  void AddCommand(std::unique_ptr<CCommand> command) { m_commands.Add(std::move(command)); }
  void RedoCommands();
  void UndoCommands();
  bool CanRedo() const { return m_commands.CanRedo(); }
  bool CanUndo() const { return m_commands.CanUndo(); }
  CommandGroup NewCommandGroup() const { return qel::NewCommandGroup(); }
  const CCommandList& GetCommands() const { return m_commands; }

  // ---- Editing, notification and drawing ----
  // Every editing operation only adds commands under one group (0: a new one); the caller
  // carries them out with RedoCommands. Operations on the selection visit the selected
  // visible fields in list order and are true when they added a command.
  enum AlignMode : int { kAlignTop = 3, kAlignBottom = 5, kAlignRight = 17, kAlignLeft = 33 };
  void SetDocument(CLabelDocument* document) { m_document = document; }
  CLabelDocument* GetDocument() const { return m_document; }
  void SetLabelResource(CHalvornLabel* resource) { m_resource = resource; }
  CHalvornLabel* GetLabelResource() const { return m_resource; }
  void GetUndoRedoState(bool* canRedo, bool* canUndo) const;
  // The first selected field to the panes and the property grid, then the document's views.
  void NotifySelectionChanged();

  bool SetFieldRect(CommandGroup group, CLayoutField* field, const Rect& micrometres);
  bool SetFieldAttrs(CommandGroup group, CLayoutField* field, const CLayoutFieldAttrs& attrs);
  bool SetLayoutAttrs(CommandGroup group, const CLayoutAttrs& attrs);
  bool RotateField(CommandGroup group, CLayoutField* field);
  // Ry labels only: the text adjustment that keeps a turned field's text in place.
  bool SetRyAlignmentForRotation(CommandGroup group, CLayoutField* field);
  bool SetSelectedFieldsAttrs(const CLayoutFieldAttrs& attrs);
  bool SetSelectedFieldsRect(const Rect& micrometres);
  bool ChangeSelectedFieldsLayer(int layerMode);
  bool DeleteSelectedFields();
  bool RotateSelectedFields();
  bool CreateField(VariableId id, const Rect& micrometres);
  void MoveSelectedFields(std::int32_t dx, std::int32_t dy);
  // The rectangles CLayoutField::GetResizedRect gives for the handle and the drag vectors.
  void ResizeSelectedFields(int hit, Point p1, Point p2);
  bool AlignSelectedFields(int mode);
  // To the next guide line (or label edge) in the direction of the mode.
  bool AlignSelectedFieldsToGuides(int mode);
  bool SnapSelectedFieldsToGrid();
  // Each field to the extent the engine drew, at least its minimum size, inside the label.
  bool AutoSizeSelectedFields();
  // Whether that would change a selected field's rectangle.
  bool CanAutoSizeSelectedFields() const;
  // Whether a selected field has another visible field on the side the layer mode moves it
  // past (the fields that stay lowest not counted).
  bool CanChangeSelectedFieldsLayer(int layerMode) const;
  // Orientation 1 horizontal, 2 vertical: equal gaps over the selection rectangle.
  bool DistributeSelectedFields(int orientation);
  // New attributes, every field moved inside the new size; true when any field moved.
  bool ChangeLayoutAttrs(const CLayoutAttrs& attrs);
  // A quarter turn: the right edge becomes the top edge.
  bool RotateLabel();
  // The property grid's change of one field; carries itself out. `data` goes to the field
  // or, when the variable shares its content, to the variable with `number`.
  bool SetFieldProperties(CLayoutField* field, const Rect* micrometres, const CLayoutFieldAttrs* attrs,
                          std::unique_ptr<CGofLayFieldData> data, std::uint32_t number);
  // Another variable for the field, as the host's field-type dialog chooses; carries itself out.
  bool ChangeFieldVariable(CLayoutField* field);

  // The label onto a view's surface: white, the grid between the fields, the printed dots,
  // then the fields' decorations; bPlain leaves out grid and decorations. With `dots` only
  // that part is drawn anew (the decorations whole), as after GetChangedRect.
  void Draw(CDrawContext* dc, bool plain, const Rect* dots = nullptr);
  bool DrawGrid(CDrawContext* dc);
  // The dots the last render changed (empty: none); the whole label after a full render.
  const Rect& GetChangedRect() const { return m_changedRect; }

  // The engine side: a label context built from the attributes, one engine field per field.
  bool CreateDeviceLayout() override;
  void DestroyDeviceLayout() override;
  DeviceLayoutParams GetDeviceLayoutParams(LayCreateRequest& request, Size dots) const;
  // Every field drawn, bottom layer first; empty before the engine side exists.
  const LabelBitmap& GetComposedBitmap() const { return m_composed; }
  // Layout width in dots rounded up to 16, layout height in dots.
  Size GetBitmapSize() const;

  // ---- The label file ("*.lay", label/LabelArchive.cpp). Loading reads the whole record
  // before it keeps any of it: a short or damaged archive (false) leaves the label as it
  // was. A wrong magic or a version beyond 1000 reads nothing and is no failure.
  bool Serialize(CArchive& archive);
  bool SaveFile(const std::u16string& path);
  bool LoadFile(const std::u16string& path);
  // An opened file, or none with error describing why.
  std::unique_ptr<CLabelFile> GetFile(const std::u16string& path, std::uint32_t openFlags, LabelFileError* error);
  void ReleaseFile(std::unique_ptr<CLabelFile> file, bool bAbort);
  void ReportSaveLoadException(const std::u16string& path, const LabelFileError* error, bool bSaving,
                               std::uint32_t defaultMessageId);
  // The program version that wrote the file read last (major x 100 + minor); 0 never loaded.
  std::int32_t GetArchiveVersion() const { return m_archiveVersion; }
  void SetArchiveVersion(std::int32_t version) { m_archiveVersion = version; }

 private:
  // The clipboard record of the selection, and a record pasted (label/LabelClipboard.cpp).
  void WriteSelection(CArchive& archive);
  bool PasteSelection(CArchive& archive);
  // The ZEV logos, and below them the UV-filter strips, moved to the head of the list.
  void KeepTtiFieldsLowest();
  // ---- The lookups over the field list (label/LabelFieldLookups.cpp). Every change of the
  // list goes through PlaceField and TakeFieldAt.
  void PlaceField(std::size_t at, std::unique_ptr<CLayoutField> field);
  std::unique_ptr<CLayoutField> TakeFieldAt(std::size_t at);
  void ForgetField(const CLayoutField* field);
  // The visible fields bound to the variable, in list order.
  void AppendFieldsOfVariable(std::vector<CLayoutField*>& list, VariableId id) const;
  // Into list order; fields not in the list are left out.
  void SortByPosition(std::vector<CLayoutField*>& fields) const;
  void RebuildGrid() const;
  void ComposeField(CLayoutField& field);
  // Editing, notification and drawing.
  CommandGroup GroupOrNew(CommandGroup group) const { return group ? group : NewCommandGroup(); }
  std::vector<CLayoutField*> SelectedFields() const;
  // The micrometre rectangle AutoSizeSelectedFields gives the field; empty when none.
  Rect AutoSizedRect(const CLayoutField& f) const;
  // Moves the field by a dot offset in one rectangle command; false for no offset.
  bool AddFieldOffset(CommandGroup group, CLayoutField* field, Point dots);
  // Carries out the group (forward or back) and renders what it changed.
  void RunCommands(bool forward);
  // The dots a group changes when it only touches single fields; false when it may change more.
  bool FieldsChangedBy(const std::vector<CCommand*>& group, std::vector<CLayoutField*>& fields) const;
  // Renders again only the fields that overlap `dots`, composed inside it.
  void RenderRect(const Rect& dots);
  void ComposeFieldInside(CLayoutField& field, const Rect& clip);
  bool DrawGridInside(CDrawContext* dc, const Rect& area);
  bool NeedsNewDeviceLayout(const CLayoutAttrs& before) const;

  CLayoutAttrs m_attrs;
  std::vector<std::int32_t> m_verticalGuides, m_horizontalGuides;
  bool m_fieldListChanged = false;
  bool m_selectionChanged = false;
  CCommandList m_commands;
  LabelBitmap m_fieldBitmap, m_composed;
  CLabelEnvironment* m_environment;
  std::unique_ptr<CDbLayoutFields> m_ownDatabase;
  std::u16string m_decorativeFile;
  int m_showDecorative = 0;
  LayLabel* m_engineLabel = nullptr;
  std::vector<std::unique_ptr<CLayoutField>> m_fields;
  // Each field's place in the list, right below m_positionsFrom; beyond it they are numbered
  // again when asked. An entry is trusted only when the list holds the field there.
  mutable std::unordered_map<const CLayoutField*, std::size_t> m_positions;
  mutable std::size_t m_positionsFrom = 0;
  // Fields by the variable they were placed with, and the fields that were selected: both
  // may hold fields no longer in the list, bound or selected, which each answer leaves out.
  mutable std::unordered_map<VariableId, std::vector<const CLayoutField*>> m_byVariable;
  mutable std::unordered_set<const CLayoutField*> m_selected;
  // The fields by their dot rectangles; fields whose rectangle changed since are entered
  // again before the next question, and a grid in doubt is built again whole.
  mutable CFieldGrid m_grid;
  mutable std::vector<CLayoutField*> m_moved;
  mutable bool m_gridValid = false;
  // The resolution and size the grid's dot rectangles were made with.
  mutable DotsPerMetre m_gridDpm = 0;
  mutable MicrometreCoord m_gridLabelX = 0, m_gridLabelY = 0;
  // Editing, notification and drawing.
  CLabelDocument* m_document = nullptr;
  CHalvornLabel* m_resource = nullptr;
  bool m_registered = false;  // in the environment's child list
  Rect m_changedRect;
  std::int32_t m_archiveVersion = 0;
};

}  // namespace qel
