/*
 * Links children into a draw list and, where they take them, a mouse and a focus list, with the
 * front child at the head. The mouse and updates go from head to tail and drawing from tail to
 * head, so the child seen on top is asked first. The list cursors are shared state, which drawing,
 * mouse dispatch and Contains reset before use; Update walks a copied list instead. The nodes
 * belong to the children, so linking and unlinking free nothing.
 */
#include "shell/gui/widget_container.h"

#include "platform/gl.h"

namespace {

template <typename T>
void InsertAtHead(CursorList<T>& list, CursorNode<T>* node) {
    list.cursor = nullptr;
    list.InsertAtCursor(node);
}

// Takes the node out the way RemoveCurrent does: the list's cursor is left
// on the node that followed it, so a walk under way goes on from there.
template <typename T>
void UnlinkNode(CursorList<T>& list, CursorNode<T>* node) {
    list.cursor = node;
    list.RemoveCurrent();
}

// Moves a node to the head or the tail, keeping the list's cursor.
template <typename T>
void MoveNode(CursorList<T>& list, CursorNode<T>* node, bool toFront) {
    if (node == (toFront ? list.head : list.tail)) return;
    CursorNode<T>* saved = list.cursor;
    list.cursor = node;
    list.RemoveCurrent();
    // With a null cursor the node goes in at the head, with the tail as cursor after the last
    // node.
    list.cursor = toFront ? nullptr : list.tail;
    list.InsertAtCursor(node);
    list.cursor = saved;
}

// Forgets every node without freeing it (children own their nodes).
template <typename T>
void UnlinkAll(CursorList<T>& list) {
    for (CursorNode<T>* n = list.head; n;) {
        // Read before the links are cleared, or the walk would stop at the first node.
        CursorNode<T>* next = n->next;
        n->next = n->previous = nullptr;
        n = next;
    }
    list.head = list.cursor = list.tail = nullptr;
}

} // namespace

CWidgetContainer::CWidgetContainer() {
    AcceptMouse(this);
    AcceptFocus(this);
}

CWidgetContainer::~CWidgetContainer() {
    // Each child forgets its container as well, so a child destroyed later does not call Unlink on
    // a container that is gone.
    for (DrawNode* n = drawn.head; n; n = n->next) {
        n->payload->container = nullptr;
        n->payload->parent = nullptr;
    }
    UnlinkAll(drawn);
    UnlinkAll(mouseTargets);
    UnlinkAll(focusTargets);
    focused = nullptr;
}

void CWidgetContainer::AddChild(CWidget* child) {
    if (!child || child == this) return;
    // A widget lives in one container at a time; linking its nodes twice
    // would tie the lists in knots.
    if (child->container) child->container->RemoveChild(child);
    WidgetLinks& links = child->links;
    InsertAtHead(drawn, &links.draw);
    if (links.mouse.payload) InsertAtHead(mouseTargets, &links.mouse);
    if (links.focus.payload) InsertAtHead(focusTargets, &links.focus);
    child->container = this;
    child->parent = this;
}

void CWidgetContainer::Unlink(CWidget* child, bool notify) {
    WidgetLinks& links = child->links;
    UnlinkNode(drawn, &links.draw);
    if (links.mouse.payload) UnlinkNode(mouseTargets, &links.mouse);
    if (links.focus.payload) {
        if (links.focus.payload == focused) {
            if (notify) SetFocus(nullptr);
            else focused = nullptr;
        }
        UnlinkNode(focusTargets, &links.focus);
    }
    // An update can run inside another on the same container, so the child is struck from each
    // walk under way, not just the innermost. The walks hold plain pointers, and the child may be
    // deleted right after this.
    for (UpdateWalk* walk = m_walk; walk; walk = walk->outer)
        for (CWidget*& w : walk->pending)
            if (w == child) w = nullptr;
    child->container = nullptr;
    child->parent = nullptr;
}

void CWidgetContainer::RemoveChild(CWidget* child) {
    if (child && child->container == this) Unlink(child, true);
}

void CWidgetContainer::BringToFront(CWidget* child) {
    if (!child || child->container != this) return;
    WidgetLinks& links = child->links;
    MoveNode(drawn, &links.draw, true);
    if (links.mouse.payload) MoveNode(mouseTargets, &links.mouse, true);
    if (links.focus.payload) MoveNode(focusTargets, &links.focus, true);
}

void CWidgetContainer::SendToBack(CWidget* child) {
    if (!child || child->container != this) return;
    WidgetLinks& links = child->links;
    MoveNode(drawn, &links.draw, false);
    if (links.mouse.payload) MoveNode(mouseTargets, &links.mouse, false);
    if (links.focus.payload) MoveNode(focusTargets, &links.focus, false);
}

bool CWidgetContainer::Contains(CWidget* widget) {
    drawn.cursor = nullptr;
    return drawn.Contains(widget);
}

void CWidgetContainer::SetFocus(CFocusTarget* target) {
    if (target == focused) return;
    CFocusTarget* old = focused;
    // Set before the callbacks, so Focused() already names the new target while the old one
    // handles LoseFocus.
    focused = target;
    if (old) old->LoseFocus();
    if (target) target->GainFocus();
}

bool CWidgetContainer::DispatchMouse(const MouseState& mouse, float ox, float oy) {
    mouseTargets.cursor = nullptr;
    for (MouseNode* n = mouseTargets.Advance(); n; n = mouseTargets.Advance()) {
        CMouseTarget* target = n->payload;
        if (!target->HitTest(mouse, ox, oy)) continue;
        CWidget* widget = target->GetWidget();
        // Focus moves before OnMouse runs, so the widget handles its click with the focus in hand.
        // A release over a target without a focus node leaves the focus as it was.
        if (mouse.LeftReleased() && widget->links.focus.payload) SetFocus(widget->links.focus.payload);
        target->OnMouse(mouse, ox, oy);
        return true;
    }
    if (mouse.LeftReleased()) SetFocus(nullptr);
    return false;
}

void CWidgetContainer::Draw() {
    drawn.cursor = nullptr;
    for (DrawNode* n = drawn.Retreat(); n; n = drawn.Retreat()) {
        CWidget* child = n->payload;
        glPushMatrix();
        glTranslated(child->x, child->y, 0.0);
        child->Draw();
        glPopMatrix();
    }
}

void CWidgetContainer::Update(float dt) {
    UpdateWalk walk;
    for (DrawNode* n = drawn.head; n; n = n->next) walk.pending.push_back(n->payload);
    walk.outer = m_walk;
    m_walk = &walk;
    for (CWidget* child : walk.pending)
        if (child) child->Update(dt);
    // The walk lives on this call's stack, so m_walk must go back to the outer one before
    // returning.
    m_walk = walk.outer;
}
