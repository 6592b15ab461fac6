import { Fragment } from 'react';
import { breakablePieces } from './breakable-name';

/**
 * A name that wraps at its separators first; a single piece wider than the
 * line still wraps inside itself rather than overflow.
 */
export function BreakableName({ name }: { name: string }) {
  return (
    <>
      {breakablePieces(name).map((piece, index) => (
        <Fragment key={index}>
          {index > 0 && <wbr />}
          {piece}
        </Fragment>
      ))}
    </>
  );
}
