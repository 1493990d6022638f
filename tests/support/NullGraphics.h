#ifndef MORVALETH_TESTS_NULLGRAPHICS_H
#define MORVALETH_TESTS_NULLGRAPHICS_H

#include <guichan/color.hpp>
#include <guichan/graphics.hpp>

/// A graphics that draws nothing: its clip areas and its font work as guichan's, so that a widget drawn through
/// it lays out what it would draw.
class TNullGraphics : public gcn::Graphics
{
public:
	void drawImage(const gcn::Image*, int, int, int, int, int, int) override {}
	void drawPoint(int, int) override {}
	void drawLine(int, int, int, int) override {}
	void drawRectangle(const gcn::Rectangle&) override {}
	void fillRectangle(const gcn::Rectangle&) override {}
	void setColor(const gcn::Color& color) override { m_Color = color; }
	const gcn::Color& getColor() const override { return m_Color; }

private:
	gcn::Color m_Color;
};

#endif
