#include "gui/pages/model/widget_factory.h"

#include "gui/toolkit/charts/fan_curve_chart.h"
#include "gui/toolkit/charts/graph.h"
#include "gui/toolkit/containers/dialog_container.h"
#include "gui/toolkit/containers/grid_containers.h"
#include "gui/toolkit/containers/horizontal_list_container.h"
#include "gui/toolkit/containers/page_container.h"
#include "gui/toolkit/containers/row_container.h"
#include "gui/toolkit/containers/sliding_panel.h"
#include "gui/toolkit/containers/tree_node_container.h"
#include "gui/toolkit/containers/vertical_list_container.h"
#include "gui/toolkit/controls/choices/drop_down_list.h"
#include "gui/toolkit/controls/choices/list_box.h"
#include "gui/toolkit/controls/choices/pickers.h"
#include "gui/toolkit/controls/choices/toggle_switch.h"
#include "gui/toolkit/controls/gauges/busy_indicator.h"
#include "gui/toolkit/controls/gauges/clock.h"
#include "gui/toolkit/controls/gauges/progress_bar.h"
#include "gui/toolkit/controls/gauges/scale.h"
#include "gui/toolkit/controls/pictures/fade_image_button.h"
#include "gui/toolkit/controls/pictures/image_button.h"
#include "gui/toolkit/controls/pictures/image_item.h"
#include "gui/toolkit/controls/removable_item.h"
#include "gui/toolkit/controls/separator.h"
#include "gui/toolkit/controls/text/button.h"
#include "gui/toolkit/controls/text/edit_box.h"
#include "gui/toolkit/controls/text/label.h"
#include "gui/toolkit/controls/text/multi_line_edit.h"

CControl* CreateWidgetForNode(const PAGE_NODE& Node, CView* Parent) {
  using enum LAYOUT_TYPE;
  switch (Node.LayoutType) {
    case Label: return Create<CLabel>(Parent);
    case Button: return Create<CButton>(Parent);
    case ToggleSwitch: return Create<CToggleSwitch>(Parent);
    case ListBox: return Create<CListBox>(Parent);
    case ImageItem: return Create<CImageItem>(Parent);
    case EditBox: return Create<CEditBox>(Parent);
    case BareView: return nullptr;  // Made by the binding, since it has no control.
    case DropDownList: return Create<CDropDownList>(Parent);
    case Scale: return Create<CScale>(Parent);
    case DatePicker: return Create<CDatePicker>(Parent);
    case TimePicker: return Create<CTimePicker>(Parent);
    case ProgressBar: return Create<CProgressBar>(Parent);
    case ListRowButton: return Create<CListRowButton>(Parent);
    case MultiLineEdit: return Create<CMultiLineEdit>(Parent);
    case Clock: return Create<CClock>(Parent);
    case Graph: return Create<CGraph>(Parent);
    case LabeledImage: return Create<CLabeledImage>(Parent);
    case Separator: return Create<CSeparator>(Parent);
    case BusyIndicator: return Create<CBusyIndicator>(Parent);
    case FadeImageButton: return Create<CFadeImageButton>(Parent);
    case ImageButton: return Create<CImageButton>(Parent);
    case RemovableItem: return Create<CRemovableItem>(Parent);
    case PageContainer: return Create<CPageContainer>(Parent);
    case VerticalList: return Create<CVerticalListContainer>(Parent);
    case HorizontalList: return Create<CHorizontalListContainer>(Parent);
    case Row: return Create<CRowContainer>(Parent);
    case SlidingPanel: return Create<CSlidingPanel>(Parent);
    case Grid: return Create<CGridContainer>(Parent);
    case ScrollGrid: return Create<CScrollGridContainer>(Parent);
    case TreeNode: return Create<CTreeNodeContainer>(Parent);
    case FanCurveChart: return Create<CFanCurveChart>(Parent);
    case Dialog: return Create<CDialogContainer>(Parent);
    case SetupPage: return Create<CVorlanSetupPageContainer>(Parent);
  }
  return nullptr;
}
