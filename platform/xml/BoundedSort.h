#pragma once

// xsl:sort in bounded time. libxslt sorts with a shell sort whose gaps halve, which
// takes about n²/8 comparisons for some orders of the keys: minutes for a few hundred
// thousand nodes, spent without an instruction or an allocation, so that neither the
// transformation's budgets nor Stop could end it. Its computation of the keys also
// reads a conversion that ran out of memory as a key. This sort orders the nodes as
// libxslt's does (by each key in turn, texts byte by byte or in the order of the sort's
// language, NaN before every number, ties in the order they came), in n log n
// comparisons that the transformation's watch may end.

struct _xmlNode;
struct _xsltTransformContext;

namespace pixtora::xml_detail {

// The sort function of every transformation (xsltSetCtxtSortFunc): sorts the context's
// node list by the count xsl:sort elements of sorts. Once the watch ends the
// transformation, the list is left as it is and the transformation stops.
void SortInBoundedTime(_xsltTransformContext* context, _xmlNode** sorts, int count);

}  // namespace pixtora::xml_detail
