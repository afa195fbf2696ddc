#include <Engine/Node.h>

namespace Engine
{

Node::~Node()
{
    for (const auto& child : m_children)
        child->m_parent = nullptr;
}

// Both walk a copy of the children, since a child's handler may add or remove nodes.

void Node::onEnter()
{
    m_onScreen = true;
    for (const auto& child : std::vector(m_children))
        if (child->m_parent == this && !child->m_onScreen)
            child->onEnter();
}

void Node::onExit()
{
    m_onScreen = false;
    for (const auto& child : std::vector(m_children))
        if (child->m_parent == this && child->m_onScreen)
            child->onExit();
}

void Node::AddChild(Node& child)
{
    const Retained<Node> held(&child);
    child.RemoveFromParent();
    child.m_parent = this;
    m_children.push_back(held);
    if (m_onScreen)
        child.onEnter();
}

void Node::RemoveFromParent()
{
    if (!m_parent)
        return;

    const Retained<Node> self(this);
    std::erase(std::exchange(m_parent, nullptr)->m_children, self);
    if (m_onScreen)
        onExit();
}

} // namespace Engine
