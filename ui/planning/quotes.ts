// Sayings shown at the foot of the Today page, one picked at random per render.
export interface Quote {
  text: string;
  author: string;
}

export const QuoteList: readonly Quote[] = [
  { text: 'The secret of getting ahead is getting started.', author: 'Mark Twain' },
  { text: 'Well done is better than well said.', author: 'Benjamin Franklin' },
  { text: 'It always seems impossible until it is done.', author: 'Nelson Mandela' },
  { text: 'Action is the foundational key to all success.', author: 'Pablo Picasso' },
  { text: 'Small deeds done are better than great deeds planned.', author: 'Peter Marshall' },
  { text: 'Focus on being productive instead of busy.', author: 'Tim Ferriss' },
  { text: 'What gets measured gets managed.', author: 'Peter Drucker' },
  { text: 'You do not have to see the whole staircase, just take the first step.', author: 'Martin Luther King Jr.' },
  { text: 'Quality is not an act, it is a habit.', author: 'Aristotle' },
  { text: 'One task at a time, one day at a time.', author: 'Unknown' },
  { text: 'Plan the work, then work the plan.', author: 'Unknown' },
  { text: 'Done is a habit you build every day.', author: 'Unknown' },
  { text: 'Today’s small steps are tomorrow’s big results.', author: 'Unknown' },
];

export function randomQuote(): Quote {
  return QuoteList[Math.floor(Math.random() * QuoteList.length)] as Quote;
}
